#pragma once
// The error classes of the component layer. Every error carries a message that the
// application's default error report shows as it is, in the language in use (what() gives
// it as written, in Japanese).
#include "platform/Texts.h"

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const TPhrase& Message) : std::runtime_error(Message.Japanese()), FMessage(Message) {}
    std::string Message() const { return what(); }
    const TPhrase& Phrase() const { return FMessage; }

private:
    TPhrase FMessage;
};

#define KVR_DECLARE_EXCEPTION(Name, Base)                                   \
    class Name : public Base {                                              \
    public:                                                                 \
        explicit Name(const TPhrase& Message) : Base(Message) {}            \
    };

KVR_DECLARE_EXCEPTION(EInOutError, Exception)
KVR_DECLARE_EXCEPTION(ERangeError, Exception)
KVR_DECLARE_EXCEPTION(EInvalidOperation, Exception)
KVR_DECLARE_EXCEPTION(EConvertError, Exception)
KVR_DECLARE_EXCEPTION(EComponentError, Exception)
KVR_DECLARE_EXCEPTION(EThread, Exception)
