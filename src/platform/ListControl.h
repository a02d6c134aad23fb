#pragma once
// The item operations that list boxes and combo boxes both offer, so that a
// helper can fill or search either.

#include <QString>
#include <QStringList>

namespace vb {

class ListControl {
public:
    virtual ~ListControl() = default;
    // Adds an item at the end (or, in a sorted list, in its place), or before `index`.
    virtual void AddItem(const QString& item, int index = -1) = 0;
    // Adds the items after the last one in a single insertion (each where
    // AddItem would put it, in a sorted list): as many AddItem calls, faster.
    virtual void AddItems(const QStringList& items) = 0;
    virtual void RemoveItem(int index) = 0;
    virtual void Clear() = 0;
    virtual QString List(int index) const = 0;
    virtual int ListCount() const = 0;
};

} // namespace vb
