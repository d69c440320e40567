// Shape previews: curves and offset curves for the page, computed without an editor.
#include "qorlib.h"

namespace QorLib {

std::vector<CPoint> PlotSpline(const std::vector<CPreviewPoint>&, double) { return {}; }
std::vector<CPoint> PlotSplineWithTangent(const std::vector<CPreviewPoint>&, double) { return {}; }
std::vector<CPoint> PlotOffsetPolyline(const std::vector<CPreviewPoint>&, double, int, bool, double) { return {}; }
std::vector<CPoint> PlotOffsetCircle(const std::vector<CPreviewPoint>&, double, int, double) { return {}; }
std::vector<CPoint> PlotOffsetCircle3(const std::vector<CPreviewPoint>&, double, int, double) { return {}; }
std::vector<CPoint> PlotOffsetEllipse(const std::vector<CPreviewPoint>&, double, int, double) { return {}; }

}  // namespace QorLib
