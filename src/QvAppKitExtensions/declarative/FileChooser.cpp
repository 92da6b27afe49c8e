/*
 * Builds a chooser that makes a new dialog per call and returns at once; the answer reaches `done`
 * from the dialog's finished signal, after which closing deletes the dialog.
 */
#include <QvAppKitExtensions/declarative/FileChooser.h>

#include <QFileDialog>

namespace vellumark {

FileChooser singleFileDialogChooser()
{
    return
        [](QWidget* host, const QStringList& mimeTypes, std::function<void(const FileChooserResult&)> done) {
            auto* dialog = new QFileDialog(host);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setFileMode(QFileDialog::ExistingFile);
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            if (!mimeTypes.isEmpty())
                dialog->setMimeTypeFilters(mimeTypes);
            QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
                // Starts out as cancelled with no files, so a dismissed dialog needs no branch of
                // its own.
                FileChooserResult answer;
                if (result == QDialog::Accepted) {
                    answer.outcome = FileChooserResult::Outcome::chosen;
                    answer.files = dialog->selectedFiles();
                }
                done(answer);
            });
            dialog->open();
        };
}

} // namespace vellumark
