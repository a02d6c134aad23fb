// The skin: a style sheet read from a Windows-form path and applied to a
// window; no skin leaves the window in Qt's own style.

#include "platform/Skin.h"
#include "support/TestDrive.h"

#include <QWidget>

using tarnwick::test::DriveTest;

namespace {
class SkinTest : public DriveTest {};
} // namespace

TEST_F(SkinTest, ASkinFileStylesTheWindowsItIsAppliedTo) {
    const QByteArray sheet = "QPushButton { color: #123456; }\n";
    WriteFile(QStringLiteral("KVT/sk.cjstyles"), sheet);
    vb::Skin skin;
    ASSERT_TRUE(skin.LoadSkin(QStringLiteral("c:\\kvt\\SK.CJSTYLES")))
        << "found as Windows finds it, without regard to case";
    QWidget window;
    skin.ApplyWindow(&window);
    EXPECT_EQ(window.styleSheet(), QString::fromUtf8(sheet));
}

TEST_F(SkinTest, WithoutAReadableSkinFileTheWindowKeepsQtsStyle) {
    WriteFile(QStringLiteral("KVT/folder.cjstyles/placeholder"), "");
    const QString missing[] = {
        QStringLiteral("C:\\KVT\\sk.cjstyles"),     // no such file
        QStringLiteral("Q:\\KVT\\sk.cjstyles"),     // a drive the layer does not know
        QStringLiteral("C:\\KVT\\folder.cjstyles"), // a folder
    };
    for (const QString& path : missing) {
        vb::Skin skin;
        EXPECT_FALSE(skin.LoadSkin(path)) << path.toStdString();
        QWidget window;
        skin.ApplyWindow(&window);
        EXPECT_TRUE(window.styleSheet().isEmpty()) << path.toStdString();
    }
}

TEST_F(SkinTest, AFailedLoadForgetsTheSkinLoadedBefore) {
    WriteFile(QStringLiteral("KVT/sk.cjstyles"), "QLabel { color: red; }");
    vb::Skin skin;
    ASSERT_TRUE(skin.LoadSkin(QStringLiteral("C:\\KVT\\sk.cjstyles")));
    EXPECT_FALSE(skin.LoadSkin(QStringLiteral("C:\\KVT\\other.cjstyles")));
    QWidget window;
    skin.ApplyWindow(&window);
    EXPECT_TRUE(window.styleSheet().isEmpty());
}
