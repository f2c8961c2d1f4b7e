// Every control the editor places in its header is on screen in the window of each demo document
// module at the window's default size, rendered offscreen: inside its containers and under no
// other visible control; and the item grid's captions fit their columns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "EditorWindowTest.h"

namespace {

bool named(const QWidget* w) {
    const QString n = w->objectName();
    return !n.isEmpty() && !n.startsWith(QLatin1String("qt_"));
}

std::string nameOf(const QWidget* w) {
    return w ? (named(w) ? w->objectName().toStdString() : std::string(w->metaObject()->className())) : "nothing";
}

// The nearest named widget at or above w (the control a click there reaches).
const QWidget* controlOf(const QWidget* w) {
    while (w && !named(w)) w = w->parentWidget();
    return w;
}

bool hasNamedChildren(const QWidget* w) {
    for (const QObject* o : w->children())
        if (auto* c = qobject_cast<const QWidget*>(o); c && named(c) && c->isVisibleTo(w)) return true;
    return false;
}

// Whether w is a header control: in none of the tab strip, the footer, the totals and the balance.
bool inHeader(const QWidget* w, const QWidget* panel) {
    const QWidget* tabs = panel->findChild<QWidget*>(QStringLiteral("SSTab1"));
    for (const QWidget* a = w; a && a != panel; a = a->parentWidget()) {
        const QString n = a->objectName();
        if (a == tabs || n == QLatin1String("picFooter") || n == QLatin1String("picTotals") ||
            n == QLatin1String("picBalance") || n == QLatin1String("picWarningTotalXML"))
            return false;
    }
    return tabs != nullptr;
}

// What is wrong with the controls the editor places in its header, in the shown `window`: a
// control (a widget without controls of its own) reaching outside any of its containers or lying
// under another control; and the grid's column captions that do not fit.
std::vector<std::string> layoutFaults(QWidget* window, QWidget* panel) {
    std::vector<std::string> faults;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (!named(w) || !w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0) continue;
        if (!inHeader(w, panel) || hasNamedChildren(w)) continue;
        const std::string name = nameOf(w);
        for (const QWidget* a = w->parentWidget(); a && a != panel->parentWidget(); a = a->parentWidget()) {
            const QRect r(w->mapTo(a, QPoint(0, 0)), w->size());
            if (!a->rect().contains(r)) {
                faults.push_back(name + " reaches outside " + nameOf(a));
                break;
            }
        }
        // Under another control: what a click at its middle and near its corners reaches (a
        // locked control lets clicks through and is reached by none).
        if (w->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
        const int dx = std::min(3, w->width() / 4), dy = std::min(3, w->height() / 4);
        const QPoint points[] = {w->rect().center(),
                                 {dx, dy},
                                 {w->width() - 1 - dx, dy},
                                 {dx, w->height() - 1 - dy},
                                 {w->width() - 1 - dx, w->height() - 1 - dy}};
        for (const QPoint& p : points) {
            const QWidget* top = window->childAt(w->mapTo(window, p));
            if (top && top != w && !w->isAncestorOf(top)) {
                faults.push_back(name + " lies under " + nameOf(controlOf(top)));
                break;
            }
        }
    }
    // The item grid's captions are read whole.
    if (auto* grid = panel->findChild<QTableView*>(QStringLiteral("jgdItems")); grid && grid->isVisibleTo(window)) {
        QHeaderView* header = grid->horizontalHeader();
        const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int s = 0; s < header->count(); ++s) {
            if (header->isSectionHidden(s)) continue;
            const QString caption = grid->model()->headerData(s, Qt::Horizontal).toString();
            if (header->fontMetrics().horizontalAdvance(caption) + margin > header->sectionSize(s))
                faults.push_back("jgdItems cuts its column caption \"" + caption.toStdString() + "\"");
        }
    }
    return faults;
}

// The texts the window shows that do not fit their controls: every visible label's (the status
// badges and the title bar's caption included) and every visible combo's current text.
std::vector<std::string> clippedTexts(QWidget* window, QWidget* panel) {
    std::vector<std::string> faults;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (!named(w) || !w->isVisibleTo(window)) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || label->wordWrap()) continue;
            const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            if (needed > room)
                faults.push_back(nameOf(w) + " cuts its text \"" + label->text().toStdString() + "\" (" +
                                 std::to_string(needed) + " > " + std::to_string(room) + " px)");
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->currentText().isEmpty()) continue;
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            option.frame = combo->hasFrame();
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            // A line edit keeps a small margin on each side of its text.
            const int room = field.width() - 4;
            const int needed = combo->fontMetrics().horizontalAdvance(combo->currentText());
            if (needed > room)
                faults.push_back(nameOf(w) + " cuts its text \"" + combo->currentText().toStdString() + "\" (" +
                                 std::to_string(needed) + " > " + std::to_string(room) + " px)");
        }
    }
    return faults;
}

class WindowLayout : public editortest::EditorWindow {};

TEST_F(WindowLayout, EveryHeaderControlIsOnScreenInEachDocumentModule) {
    std::vector<std::int32_t> modules;
    {
        engine::RecordsetRef rs = db->GetRecordset(
            "SELECT ModuleID FROM engModuleParameter WHERE ParameterKey = 'TableName' AND Value = 'docDocument' "
            "ORDER BY ModuleID");
        for (; !rs->eof(); rs->MoveNext()) modules.push_back(rt::CLng(rs->value(0)));
    }
    ASSERT_GE(modules.size(), 10u);
    for (const std::int32_t module : modules) {
        main = mainFor(module, eng);
        // A new document and the module's first demo document. A new recipe belongs to the recipe
        // window, not to this one.
        std::vector<std::int32_t> documents;
        if (value("SELECT Value FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = 'DocumentTypeID'",
                  {rt::Variant(module)}) != "102")
            documents.push_back(0);
        const std::string first =
            value("SELECT IFNULL(Min(DocumentID), 0) FROM docDocument WHERE ModuleID = ?", {rt::Variant(module)});
        if (first != "0") documents.push_back(std::stoi(first));
        for (const std::int32_t id : documents) {
            SCOPED_TRACE("module " + std::to_string(module) + ", document " + std::to_string(id));
            editor::ucGeneral& p = open(id);
            QWidget* window = current()->widget();
            window->show();
            QApplication::processEvents();
            for (const std::string& fault : layoutFaults(window, &p)) ADD_FAILURE() << fault;
            for (const std::string& fault : clippedTexts(window, &p)) ADD_FAILURE() << fault;
            // The longest statuses of the badges.
            rt::letProperty(rt::Variant(p.object()), "StatusDelivered", rt::Variant(std::int16_t{2}));
            QApplication::processEvents();
            for (const std::string& fault : layoutFaults(window, &p))
                ADD_FAILURE() << "with a delivery badge: " << fault;
            for (const std::string& fault : clippedTexts(window, &p))
                ADD_FAILURE() << "with a delivery badge: " << fault;
            closeWindow(*current());
        }
    }
}

}  // namespace

namespace {

// The title bar of the demo invoices with the longest texts it shows: a cancelled invoice (the
// permission caption and the cancelled mark), a stamped one, and every delivery status beside the
// partial payment of invoice 6.
TEST_F(WindowLayout, TheTitleBarsLongTextsFit) {
    exec(
        "UPDATE docDocumentCFD SET CFDStatusID = 3, CFDCadenaOriginal = '||1.1|', CFDIFolioFiscal = 'UUID-7', "
        "CFDFileXML='/cfdi/prueba.xml', CFDISelloDigitalSAT='sello-sat' WHERE DocumentID = 7");
    for (const std::int32_t id : {9, 7, 6}) {
        SCOPED_TRACE("document " + std::to_string(id));
        editor::ucGeneral& p = open(id);
        QWidget* window = current()->widget();
        window->show();
        for (const std::int16_t delivered : {0, 1, 2, 3, 4}) {
            SCOPED_TRACE("delivery status " + std::to_string(delivered));
            rt::letProperty(rt::Variant(p.object()), "StatusDelivered", rt::Variant(delivered));
            QApplication::processEvents();
            for (const std::string& fault : layoutFaults(window, &p)) ADD_FAILURE() << fault;
            for (const std::string& fault : clippedTexts(window, &p)) ADD_FAILURE() << fault;
        }
        closeWindow(*current());
    }
}

}  // namespace
