/*
 * Inserts, removes and merges the codes of a needle point so that they stay in ascending id order.
 * Insertion does the ordering, and merging goes through it code by code, so codes of the other
 * point replace those they clash with. Deletion takes out the first match and leaves the rest in
 * order.
 */
#include "model/needle_point.h"

#include <algorithm>

void CNeedlePoint::InsertCode(const CNeedlePointCode& code) {
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        if (it->id == code.id) {
            if (code.id != CNeedlePointCode::TRIGGER) {
                *it = code;
                return;
            }
            // TRIGGER may occur several times, told apart by subData. With TRIGGERs of subData 1
            // and 3 present, a 2 passes the first and goes in before the 3.
            if (it->subData == code.subData) {
                *it = code;
                return;
            }
            if (it->subData > code.subData) {
                codes.insert(it, code);
                return;
            }
        } else if (it->id > code.id) {
            codes.insert(it, code);
            return;
        }
    }
    codes.push_back(code);
}

bool CNeedlePoint::DeleteCode(ECodeId id) {
    auto it = std::find_if(codes.begin(), codes.end(), [&](const CNeedlePointCode& c) { return c.id == id; });
    if (it == codes.end()) return false;
    codes.erase(it);
    return true;
}

bool CNeedlePoint::DeleteCode(ECodeId id, int subData) {
    auto it = std::find_if(codes.begin(), codes.end(),
                           [&](const CNeedlePointCode& c) { return c.id == id && c.subData == subData; });
    if (it == codes.end()) return false;
    codes.erase(it);
    return true;
}

void CNeedlePoint::ClearCodesButBaste() {
    // Has to be read before the clear, which wipes the answer.
    const bool hadBaste = HasCode(CNeedlePointCode::BASTE);
    codes.clear();
    if (hadBaste) codes.emplace_back(CNeedlePointCode::BASTE, 0);
}

bool CNeedlePoint::HasNonBasteCode() const {
    return std::any_of(codes.begin(), codes.end(),
                       [](const CNeedlePointCode& c) { return c.id != CNeedlePointCode::BASTE; });
}

void CNeedlePoint::MergeCodes(const CNeedlePoint& other) {
    for (const auto& c : other.codes) InsertCode(c);
}
