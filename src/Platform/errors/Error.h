#pragma once

#include <QHash>
#include <QString>

#include <any>
#include <exception>
#include <string>

namespace vellumark {

// The one error type that user-visible failures are thrown as. The domain and
// code keep the stored identity of an error (for example "app.vellumark.error"
// and a number); the texts are what the user reads. Further values that
// callers hand on (such as what is needed to retry) travel in userInfo.
class Error : public std::exception {
public:
    // The domain of failures to read or write files; codes as below.
    static QString fileDomain() { return QStringLiteral("app.vellumark.file-error"); }
    // A file whose content cannot be read (damaged, not ours, or too new).
    static constexpr int fileReadCorruptFileCode = 259;

    Error(QString domain, int code, QString localizedDescription, QString recoverySuggestion = {},
        QHash<QString, std::any> userInfo = {});

    const QString& domain() const noexcept { return m_domain; }
    int code() const noexcept { return m_code; }
    const QString& localizedDescription() const noexcept { return m_localizedDescription; }
    const QString& recoverySuggestion() const noexcept { return m_recoverySuggestion; }
    const QHash<QString, std::any>& userInfo() const noexcept { return m_userInfo; }
    // The default textual description, naming the domain and code before the
    // localized description: Error Domain=D Code=7 "The file is missing."
    QString description() const;

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_domain;
    int m_code = 0;
    QString m_localizedDescription;
    QString m_recoverySuggestion;
    QHash<QString, std::any> m_userInfo;
    std::string m_what;
};

// What a user reads of any exception: an Error's localized description, else
// the exception's own text.
QString localizedDescriptionOf(const std::exception& error);

} // namespace vellumark
