// Outcomes from what the engine raised.
#include "operations/outcome.h"

#include "hashing/system_hash.h"
#include "platform/errors.h"
#include "publishing/publication.h"
#include "sets/set_checks.h"

// Turns raised errors and set refusals into Outcome values. The message overload of FailedOutcome
// fills the basic failure, and the cause overload and RefusedOutcome build on it. The exception
// overload starts from the error's text, then refines the result by the error's dynamic type.
Outcome DoneOutcome()
{
    return {};
}

Outcome StoppedOutcome()
{
    Outcome outcome;
    outcome.ending = Ending::Stopped;
    return outcome;
}

Outcome FailedOutcome(Failure kind, const std::exception& error)
{
    Outcome outcome = FailedOutcome(kind, error.what());
    // Tested apart from the types below, so an error that is also a hash or publication error
    // keeps its file and system code.
    if (const auto* fileError = dynamic_cast<const FileError*>(&error)) {
        outcome.file = fileError->Path();
        outcome.systemCode = fileError->Code();
        outcome.systemText = fileError->SystemText();
    }
    if (const auto* refused = dynamic_cast<const SetCheckError*>(&error)) {
        // Of the kind the caller gives, as any error it did not expect.
        outcome = RefusedOutcome(refused->Refused());
        // Replaces only the outcome's kind: an attached refusal keeps its own.
        outcome.failure = kind;
        return outcome;
    }
    if (dynamic_cast<const Sha256Error*>(&error))
        outcome.cause = Cause::Sha256Failed;
    if (dynamic_cast<const Md5Error*>(&error))
        outcome.cause = Cause::Md5Failed;
    if (const auto* undone = dynamic_cast<const Publication::Undone*>(&error)) {
        // Replaces the what() text taken at the start.
        outcome.message = undone->stepText;
        if (undone->movedAside)
            outcome.cause = Cause::AsideRefused;
        outcome.notUndone = undone->notUndone;
    } else if (const auto* aside = dynamic_cast<const Publication::LeftAside*>(&error)) {
        // The cause and the two names make the sentence, so the raised text is dropped.
        outcome.message.clear();
        outcome.cause = Cause::EarlierLeftAside;
        outcome.formerName = aside->earlier;
    }
    return outcome;
}

Outcome FailedOutcome(Failure kind, const std::string& message, const std::string& file)
{
    Outcome outcome;
    outcome.ending = Ending::Failed;
    outcome.failure = kind;
    outcome.message = message;
    outcome.file = file;
    return outcome;
}

Outcome FailedOutcome(Failure kind, Cause cause, const std::string& file)
{
    Outcome outcome = FailedOutcome(kind, std::string(), file);
    outcome.cause = cause;
    return outcome;
}

Outcome RefusedOutcome(const SetRefusal& refusal)
{
    Outcome outcome = FailedOutcome(refusal.kind, refusal.message, refusal.file);
    // Without a cause the message alone carries the refusal. The copy outlives the caught
    // exception it may come from.
    if (refusal.cause != Refusal::None)
        outcome.refusal = std::make_shared<const SetRefusal>(refusal);
    return outcome;
}
