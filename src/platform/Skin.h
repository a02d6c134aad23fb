#pragma once
// The skin framework: the skin file is a Qt style sheet that each window
// applies when it loads. A missing or unreadable file leaves Qt's own style.

#include <QString>

class QWidget;

namespace vb {

class Skin {
public:
    // The program's skin file: "sk.cjstyles" beside the executable (Windows form).
    static QString ProgramSkinFile();

    // Reads the style sheet of a Windows-form path; false (and no skin) when it cannot be read.
    bool LoadSkin(const QString& path);
    // Gives a window the loaded style sheet; a window is left alone when no skin was loaded.
    void ApplyWindow(QWidget* window) const;

    bool Loaded() const { return loaded_; }

private:
    QString styleSheet_;
    bool loaded_ = false;
};

} // namespace vb
