/*
 * Fixture for the fax screen tests. It uses a program run against a simulator and fills the
 * account fields by hand instead of logging in. It also offers short helpers to reach the screen's
 * controls by object name, pick tree nodes, type keys and read the recorded messages. logIn's fdj
 * is the unit price that the hidden cost box multiplies by the number count.
 */
#pragma once

#include "core/account_state.h"
#include "fax/fax_screen.h"
#include "memo/number_memo_edit.h"
#include "tests/support/login_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

namespace parlumo::test {

// The fax screen of a program against a simulator, with the account logged in by hand.
class FaxScreenTest : public test::ProgramWithSimulatorTest {
protected:
    Tf_fax& fax() { return *screens().fax; }
    // Looks the control up by object name under the fax screen, so the names here must match the
    // screen's own object names.
    template <typename T> T* control(const char* name) { return child<T>(fax(), name); }

    // With the default price of 0.3, three listed numbers cost 0.9 in the hidden cost box.
    void logIn(const QString& fdj = QStringLiteral("0.3")) {
        services().account->change([&](AccountFields& a) {
            a.uid = QStringLiteral("demo");
            a.pwd = QStringLiteral("demo2026");
            a.fdj = fdj;
        });
    }
    void showScreen() {
        fax().resize(900, 620);
        fax().show();
        // The screen is made the active window so that setFocus takes effect, key clicks reach the
        // focused box and the hasFocus checks can pass.
        QApplication::setActiveWindow(&fax());
    }
    void selectNode(const QString& caption) {
        auto* tree = control<QTreeWidget>("tv1");
        // The match is exact and searches the whole tree, so a caption must name exactly one node
        // wherever it sits.
        const QList<QTreeWidgetItem*> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        tree->setCurrentItem(found.first());
    }
    QString currentPage() { return control<QStackedWidget>("ppc")->currentWidget()->objectName(); }
    QString numbers() { return control<NumberMemoEdit>("faxno")->toPlainText(); }
    void type(const char* name, const QString& keys) {
        auto* box = control<QWidget>(name);
        box->setFocus();
        QTest::keyClicks(box, keys);
    }
    // The recorded message boxes are turned into comparable strings, so they can be checked
    // against test::plain(...) texts.
    QStringList shown() const { return describeAll(messages->shown); }
};

} // namespace parlumo::test
