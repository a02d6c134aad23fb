#include "DdeLink.h"

#include "TextBox.h"
#include "VbError.h"

namespace vb {

// Placeholder until the conversation over local sockets is built: no server answers.
DdeLink::DdeLink(TextBox& box) : box_(box) {}
DdeLink::~DdeLink() = default;
void DdeLink::setTopic(const QString& topic) { topic_ = topic; }
void DdeLink::setItem(const QString& item) { item_ = item; }
void DdeLink::setMode(int mode) {
    if (mode != 0 && mode != 2) Raise(ErrNo::InvalidPropertyValue);
    if (mode == 2) Raise(ErrNo::DdeNoAnswer);
    mode_ = mode;
}
void DdeLink::setTimeout(int tenths) { timeout_ = tenths; }
void DdeLink::Request() { Raise(ErrNo::DdeNoAnswer); }
void DdeLink::Poke() { Raise(ErrNo::DdeNoAnswer); }

} // namespace vb
