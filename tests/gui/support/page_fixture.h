#pragma once

#include <QString>

#include "support/page_driver.h"
#include "support/test_workbench.h"

class QWidget;

namespace ostrel::gui::testing {

// One page of a fresh workbench, opened as a user opens it, and a driver for it. The window is
// made active first, so the page's widgets can take the keyboard focus; the running test fails
// when it does not become active or the page does not show.
struct PageFixture {
    explicit PageFixture(const QString& tab_name);

    TestWorkbench bench;
    QWidget* page;
    PageDriver driver;
};

// Checks that exactly one box was shown: an error box titled "错误" that says `text`.
void expect_one_error(const RecordingDialogService& dialogs, const QString& text);

}  // namespace ostrel::gui::testing
