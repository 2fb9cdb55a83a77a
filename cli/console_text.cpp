// The parts of an engine's failure message.
#include "console.h"

namespace console {

Text& Text::Reason(const std::string& message, const std::string& systemText)
{
    std::string own = message;
    const bool endsWithSystem = !systemText.empty() && message.size() >= systemText.size() &&
                                message.compare(message.size() - systemText.size(), systemText.size(), systemText) == 0;
    if (endsWithSystem)
        own.resize(message.size() - systemText.size());
    // Outside the quotes the engine's words, inside them a name.
    bool name = false;
    std::string::size_type from = 0;
    for (std::string::size_type quote; (quote = own.find('"', from)) != std::string::npos; from = quote + 1) {
        const std::string part = own.substr(from, quote - from) + "\"";
        name ? System(part) : Own(part);
        name = !name;
    }
    Own(own.substr(from));
    if (endsWithSystem)
        System(systemText);
    return *this;
}

}  // namespace console
