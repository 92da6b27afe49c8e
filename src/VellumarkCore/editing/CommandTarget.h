#pragma once

#include "VellumarkCore/editing/ValidatedItems.h"

class QObject;

namespace vellumark {

// An object that carries out commands and validates their items.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual bool respondsToAction(const ActionSelector& action) const = 0;
    virtual void performAction(const ActionSelector& action, QObject* sender) = 0;
    // Whether the item is enabled; may also set its state and visibility.
    virtual bool validateMenuItem(ValidatedMenuItem&) const { return true; }
    virtual bool validateToolbarItem(ValidatedToolbarItem&) const { return true; }
    // Whether carrying out the action changes the document: such actions
    // are refused while the document is only being viewed.
    virtual bool modifiesDocument(const ActionSelector&) const { return false; }
};

} // namespace vellumark
