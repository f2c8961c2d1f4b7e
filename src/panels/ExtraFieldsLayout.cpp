/*
 * Places the fields in one pass with a running y, and numbers the section headers by the same
 * change-of-section test, so both functions mean the same run by header k.
 */
#include "panels/ExtraFieldsLayout.h"

namespace panels {

ExtraLayout arrangeExtraFields(const std::vector<ExtraLayoutField>& fields) {
    ExtraLayout out;
    out.captionTop.resize(fields.size());
    out.inputTop.resize(fields.size());
    int y = 0;
    std::string section;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const ExtraLayoutField& f = fields[i];
        if (f.visible) {
            if (f.section != section) {
                ExtraLayoutHeader h;
                h.visible = true;
                if (y != 0) y += 30;
                h.top = y;
                y += kExtraGap + 360;
                out.headers.push_back(h);
                section = f.section;
            }
            // Only a first visible field without a section starts at 120. With height 285 its
            // input goes to 75 and the next y is 450.
            if (y == 0 && section.empty()) y = 120;
            out.captionTop[i] = y;
            out.inputTop[i] = y - kExtraGap;
            y += f.inputHeight + kExtraGap;
        } else if (f.section != section) {
            // The hidden header is still pushed to keep the numbering, and later visible fields of
            // this run get none.
            out.headers.push_back(ExtraLayoutHeader{});
            section = f.section;
        }
    }
    out.contentHeight = y;
    return out;
}

std::vector<int> extraSectionStarts(const std::vector<std::string>& sections, int& headerCount) {
    std::vector<int> starts(sections.size(), 0);
    std::string current;
    headerCount = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sections[i] != current) {
            starts[i] = ++headerCount;
            current = sections[i];
        }
    }
    return starts;
}

}  // namespace panels
