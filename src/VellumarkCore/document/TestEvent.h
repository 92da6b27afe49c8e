#pragma once

#include <VellumarkCore/elements/Event.h>

namespace vellumark {

class TimelineDocument;

// A span event for trying things out in a document: a fresh "E" identifier
// from the document, the title "Test", the long sample description, from
// the document's today to the day after, evaluated in its time context.
Event testEvent(TimelineDocument& document);

} // namespace vellumark
