#pragma once

#include <Platform/errors/Error.h>

#include <QString>
#include <QUrl>

#include <optional>

namespace vellumark {

// An image file that could not be attached: the message names the file (by
// its display name) when there is one, with a hint about readable formats.
class FailedToLoadImageError : public Error {
public:
    explicit FailedToLoadImageError(std::optional<QUrl> url, std::optional<QString> extra = std::nullopt);

    const std::optional<QUrl>& url() const { return m_url; }
    const std::optional<QString>& extra() const { return m_extra; }

private:
    std::optional<QUrl> m_url;
    std::optional<QString> m_extra;
};

} // namespace vellumark
