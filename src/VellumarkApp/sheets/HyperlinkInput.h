#pragma once

#include "VellumarkApp/sheets/BasicSheet.h"

#include <QPointer>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>
#include <string>

class QLineEdit;

namespace vellumark {

// Why a typed link destination was refused.
class URLInputError final : public std::exception {
public:
    enum class Case { empty, unspecified, unopenable };
    explicit URLInputError(Case errorCase);
    Case errorCase() const { return m_case; }
    QString localizedDescription() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    Case m_case;
    std::string m_what;
};

// Whether some installed application opens links of a scheme.
using LinkSchemeHandlerQuery = std::function<bool(const QString& scheme)>;

// http, https and mailto always; another scheme (checked against RFC 3986
// first) when the desktop names a default handler for it.
bool desktopCanOpenLinkScheme(const QString& scheme);
bool isWellFormedURLScheme(const QString& scheme);

// Reads a typed link destination: trimmed, "https://" put before a text
// without a scheme (after its leading slashes), and a scheme some
// application opens. Throws URLInputError.
QUrl parseLinkDestination(
    const QString& text, const LinkSchemeHandlerQuery& canOpen = desktopCanOpenLinkScheme);

// The sheet in which the user types or edits a link's destination: "Set
// Link" hands the checked address on, "Remove Link" hands on none.
class HyperlinkInput final : public BasicSheet {
public:
    using Callback = std::function<void(const std::optional<QUrl>&)>;

    HyperlinkInput(Callback callback, std::optional<QUrl> initialURL,
        LinkSchemeHandlerQuery canOpen = desktopCanOpenLinkScheme);

    QWidget* makeContentView() override;
    std::optional<QString> primaryActionTitle() const override { return QStringLiteral("Set Link"); }
    bool performPrimaryAction(EditingHost& host) override;
    std::optional<QString> secondaryActionTitle() const override { return QStringLiteral("Remove Link"); }
    bool performSecondaryAction(EditingHost& host) override;
    QSizeF minimumContentSize() const override { return { 0, 0 }; }

    QLineEdit* urlField() const { return m_urlField; }

private:
    Callback m_callback;
    QPointer<QLineEdit> m_urlField;
    std::optional<QUrl> m_initialURL;
    LinkSchemeHandlerQuery m_canOpen;
};

} // namespace vellumark
