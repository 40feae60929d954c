/*
 * Shows message boxes and file dialogs with Qt's own widgets, on top of the parent held by the
 * service. Opening and saving share one helper and differ only in the accept mode they pass.
 */
#include "gui/app/qt_dialog_service.h"

#include <QFileDialog>
#include <QMessageBox>

namespace ostrel::gui {
namespace {

QString run_file_dialog(QWidget* parent, const FileDialogRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, request.title, request.directory);
    dialog.setAcceptMode(mode);
    // Opening demands a file that exists; saving must also take a name that does not exist yet.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.filters.isEmpty()) dialog.setNameFilters(request.filters);
    if (!request.default_suffix.isEmpty()) dialog.setDefaultSuffix(request.default_suffix);
    // Cancelling and an empty selection both give an empty string, which callers must treat as no
    // choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

void QtDialogService::error(const QString& title, const QString& text) {
    QMessageBox::critical(parent_, title, text);
}

void QtDialogService::warning(const QString& title, const QString& text) {
    QMessageBox::warning(parent_, title, text);
}

void QtDialogService::information(const QString& title, const QString& text) {
    QMessageBox::information(parent_, title, text);
}

QString QtDialogService::open_file(const FileDialogRequest& request) {
    return run_file_dialog(parent_, request, QFileDialog::AcceptOpen);
}

QString QtDialogService::save_file(const FileDialogRequest& request) {
    return run_file_dialog(parent_, request, QFileDialog::AcceptSave);
}

}  // namespace ostrel::gui
