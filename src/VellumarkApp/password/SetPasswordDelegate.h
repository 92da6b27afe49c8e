#pragma once

#include <DCA/DCAEncryption.h>

#include <QString>

#include <optional>

namespace vellumark {

// How the password sheets act on their document.
class SetPasswordDelegate {
public:
    virtual ~SetPasswordDelegate() = default;
    // Gives a password to a document without one; nothing when it has one.
    // Throws the key derivation's error.
    virtual void setPassword(const QString& password, const QString& hint) = 0;
    virtual const std::optional<DCAEncryption>& encryption() const = 0;
    // False when there is no password or the old one does not match. Throws
    // the key derivation's error.
    virtual bool changePassword(const QString& oldPassword, const QString& newPassword, const QString& hint)
        = 0;
    virtual bool removePassword(const QString& oldPassword) = 0;
};

} // namespace vellumark
