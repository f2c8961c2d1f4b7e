#include "editor/ui/TextWidths.h"

#include <QLabel>

#include "platform/ui/Units.h"

namespace editor {

void measureTextWidth(EditorControl& control, const QWidget* widget) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (!label) return;
    const QString text = control.Caption.empty() ? label->text() : QString::fromStdString(control.Caption);
    if (text.isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText) {
        control.TextWidth = 0;
        return;
    }
    // One pixel to spare, so that a twip lost in rounding never cuts the last letter.
    const int pixels = label->fontMetrics().horizontalAdvance(text) + 2 * label->margin() +
                       std::max(0, label->indent()) + label->frameWidth() * 2 + 1;
    control.TextWidth = ui::pixelsToTwips(pixels);
}

}  // namespace editor
