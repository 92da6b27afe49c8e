#pragma once

#include <DCA/DCAEncryptedContainerParameters.h>

#include <exception>

namespace vellumark {

// An encrypted container that cannot be opened without a (different)
// password: no key was supplied, the key was derived with other inputs, or
// the first sealed block did not open. The parameters let the caller ask for
// the password (with its hint) and derive the key.
class DCAContainerIsEncrypted : public std::exception {
public:
    explicit DCAContainerIsEncrypted(DCAEncryptedContainerParameters parameters)
        : parameters(std::move(parameters))
    {
    }

    const char* what() const noexcept override { return "the container is encrypted"; }

    DCAEncryptedContainerParameters parameters;
};

} // namespace vellumark
