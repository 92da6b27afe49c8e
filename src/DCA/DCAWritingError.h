#pragma once

#include <QString>

#include <exception>
#include <string>

namespace vellumark::DCA {

// An attachment the container cannot hold, refused when it is added rather
// than left out without a word.
class WritingError : public std::exception {
public:
    enum class Case {
        // The name is empty or longer than 1,023 UTF-8 bytes.
        illegalMemberName,
    };

    WritingError(Case errorCase, QString name);

    Case errorCase() const noexcept { return m_case; }
    const QString& name() const noexcept { return m_name; }
    QString localizedDescription() const;
    const char* what() const noexcept override { return m_what.c_str(); }

    bool operator==(const WritingError& other) const noexcept
    {
        return m_case == other.m_case && m_name == other.m_name;
    }

private:
    Case m_case;
    QString m_name;
    std::string m_what;
};

} // namespace vellumark::DCA
