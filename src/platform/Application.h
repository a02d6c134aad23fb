#pragma once
// The program's application object: one per process, made by main() and by
// the test runners alike, so that both run with the same settings.

#include <QApplication>

namespace vb {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
};

} // namespace vb
