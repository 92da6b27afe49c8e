#pragma once

#include <QString>

#include <exception>
#include <string>

namespace vellumark {

// A failure of writing document XML.
class DocumentWritingError : public std::exception {
public:
    enum class Case {
        // A writer used the saver wrongly; the text says how.
        bug,
        // Text that cannot be encoded as UTF-8.
        characterEncodingProblem,
    };

    static DocumentWritingError bug(QString text) { return DocumentWritingError(Case::bug, std::move(text)); }
    static DocumentWritingError characterEncodingProblem()
    {
        return DocumentWritingError(
            Case::characterEncodingProblem, QStringLiteral("text cannot be encoded as UTF-8"));
    }

    Case errorCase() const noexcept { return m_case; }
    const QString& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_what.c_str(); }

    bool operator==(const DocumentWritingError& other) const noexcept
    {
        return m_case == other.m_case && m_text == other.m_text;
    }

private:
    DocumentWritingError(Case errorCase, QString text)
        : m_case(errorCase)
        , m_text(std::move(text))
        , m_what(m_text.toStdString())
    {
    }

    Case m_case;
    QString m_text;
    std::string m_what;
};

} // namespace vellumark
