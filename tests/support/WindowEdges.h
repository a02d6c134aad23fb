#pragma once
// What a window shows of its controls at its edges: a control is either in
// sight whole or out of sight whole (hidden, or placed wholly beyond the edge
// of what holds it), never a sliver of it cut by that edge.

#include <QStringList>

namespace vb {
class Form;
}

namespace tarnwick::test {

// The controls of the shown window that their container cuts: "name (x, y,
// width, height in container w x h)" each; empty when there is none.
QStringList ControlsCutAtTheEdge(const vb::Form& form);

} // namespace tarnwick::test
