#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <exception>

namespace vellumark::DCA {

// The errors of key derivation and sealing.
class EncryptionError : public std::exception {
public:
    enum class Case : std::uint8_t {
        rngFailed,
        pbkdf2Failed,
        sealingFailed,
    };

    explicit EncryptionError(Case errorCase)
        : m_case(errorCase)
    {
    }

    Case errorCase() const noexcept { return m_case; }
    // The English text as the application's main strings table gives it.
    QString localizedDescription() const;
    const char* what() const noexcept override;

    bool operator==(const EncryptionError& other) const noexcept { return m_case == other.m_case; }

private:
    Case m_case;
};

std::size_t qHash(const EncryptionError& error, std::size_t seed = 0) noexcept;

// What opening a sealed box can fail with. A wrong key and damaged data give
// the same authenticationFailure.
class CryptoError : public std::exception {
public:
    enum class Case : std::uint8_t {
        // The box is shorter than its nonce and tag.
        incorrectParameterSize,
        authenticationFailure,
    };

    explicit CryptoError(Case errorCase)
        : m_case(errorCase)
    {
    }

    Case errorCase() const noexcept { return m_case; }
    const char* what() const noexcept override;

    bool operator==(const CryptoError& other) const noexcept { return m_case == other.m_case; }

private:
    Case m_case;
};

} // namespace vellumark::DCA
