#pragma once

#include <QvAppKitExtensions/declarative/Alerts.h>
#include <QvAppKitExtensions/declarative/FileChooser.h>

#include <QDialog>
#include <QPointer>

namespace vellumark {

// One whole import cycle for a single file, started by the caller setting its
// flag: the file chooser, a processing step run on the chosen file, the
// caller's import sheet given the result, and the alert "Could not open file"
// when processing throws. However the cycle ends, the flag goes back to false,
// so a caller only ever sets it.
template <class Source> class UsefulFileImporter {
public:
    using ProcessURL = std::function<Source(const QString& file)>;
    using ImportView = std::function<QDialog*(const Source&, QWidget* host)>;

    UsefulFileImporter(QWidget* host, Binding<bool> isPresented, QStringList allowedContentTypes,
        ProcessURL processURL, ImportView importView, FileChooser chooser = singleFileDialogChooser(),
        std::shared_ptr<AlertPresenter> alerts = makeMessageBoxAlertPresenter())
        : m_host(host)
        , m_isPresented(std::move(isPresented))
        , m_allowedContentTypes(std::move(allowedContentTypes))
        , m_processURL(std::move(processURL))
        , m_importView(std::move(importView))
        , m_chooser(std::move(chooser))
        , m_errorAlert(
              host, QStringLiteral("Could not open file"), fileReadingError.binding(), std::move(alerts))
    {
        m_flagReaction = m_isPresented.onChange([this](const bool&, const bool& now) { flagChanged(now); });
    }

    State<bool> chooserPresented { false };
    State<bool> importViewPresented { false };
    State<std::exception_ptr> fileReadingError { nullptr };
    std::optional<Source> importSource;

    QDialog* importSheet() const { return m_sheet; }

private:
    void flagChanged(bool now)
    {
        if (now) {
            if (chooserPresented.get() || importViewPresented.get())
                return;
            fileReadingError.set(nullptr);
            chooserPresented.set(true);
            // Answers from a chooser the flag has since closed are dropped.
            const int generation = ++m_chooserGeneration;
            m_chooser(m_host, m_allowedContentTypes, [this, generation](const FileChooserResult& result) {
                if (generation == m_chooserGeneration && chooserPresented.get())
                    chosen(result);
            });
            return;
        }
        chooserPresented.set(false);
        ++m_chooserGeneration;
        importViewPresented.set(false);
        if (QDialog* sheet = m_sheet) {
            m_sheet = nullptr;
            sheet->close();
        }
    }

    void chosen(const FileChooserResult& result)
    {
        chooserPresented.set(false);
        if (result.outcome != FileChooserResult::Outcome::chosen || result.files.size() != 1) {
            m_isPresented.set(false);
            return;
        }
        try {
            importSource = m_processURL(result.files.front());
        } catch (...) {
            fileReadingError.set(std::current_exception());
            m_isPresented.set(false);
            return;
        }
        importViewPresented.set(true);
        QDialog* sheet = m_importView(*importSource, m_host);
        if (!sheet)
            return;
        m_sheet = sheet;
        QObject::connect(sheet, &QDialog::finished, sheet, [this, sheet] {
            if (m_sheet == sheet)
                m_sheet = nullptr;
            importViewPresented.set(false);
            m_isPresented.set(false);
        });
        sheet->open();
    }

    QPointer<QWidget> m_host;
    Binding<bool> m_isPresented;
    QStringList m_allowedContentTypes;
    ProcessURL m_processURL;
    ImportView m_importView;
    FileChooser m_chooser;
    ErrorAlert m_errorAlert;
    QPointer<QDialog> m_sheet;
    int m_chooserGeneration = 0;
    Subscription m_flagReaction;
};

} // namespace vellumark
