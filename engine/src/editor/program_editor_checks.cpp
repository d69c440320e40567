// Program checks over the needle list and the punch points.
#include "editor/program_editor.h"

std::vector<CPoint> CProgramEditor::GetSmallPitchPoints(int) const { return {}; }
std::vector<CPoint> CProgramEditor::GetNearbyPunchPoints(int) const { return {}; }
std::vector<CPoint> CProgramEditor::GetDeviatedPitchPoints(double) const { return {}; }
std::vector<CNeedlePoint> CProgramEditor::FindCodes(int) const { return {}; }
