#pragma once
// The DDE link of a text box: conversations with a DDE server of the same
// user over a local socket, one JSON object per line.

#include <QString>

namespace vb {

class TextBox;

class DdeLink {
public:
    static constexpr int DefaultTimeout = 50; // tenths of a second

    explicit DdeLink(TextBox& box);
    ~DdeLink();

    QString Topic() const { return topic_; }
    void setTopic(const QString& topic);
    QString Item() const { return item_; }
    void setItem(const QString& item);
    int Mode() const { return mode_; }
    void setMode(int mode);
    int Timeout() const { return timeout_; }
    void setTimeout(int tenths);
    void Request();
    void Poke();

private:
    TextBox& box_;
    QString topic_;
    QString item_;
    int mode_ = 0;
    int timeout_ = DefaultTimeout;
};

} // namespace vb
