#include "Skin.h"

#include "App.h"
#include "VbError.h"
#include "WinPath.h"

#include <QFile>
#include <QWidget>

namespace vb {

QString Skin::ProgramSkinFile() {
    return App::Path() + QStringLiteral("\\sk.cjstyles");
}

bool Skin::LoadSkin(const QString& path) {
    styleSheet_.clear();
    loaded_ = false;
    QString host;
    try {
        host = ToHost(path);
    } catch (const VbError&) {
        return false; // a drive the layer does not know: no skin, as for a missing file
    }
    QFile file(host);
    if (!file.open(QIODevice::ReadOnly)) return false;
    styleSheet_ = QString::fromUtf8(file.readAll());
    loaded_ = true;
    return true;
}

void Skin::ApplyWindow(QWidget* window) const {
    if (loaded_ && window) window->setStyleSheet(styleSheet_);
}

} // namespace vb
