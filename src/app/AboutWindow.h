#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include <chrono>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace kvd {

// How long one step of the about window's logo reveal and of the splash's closing hold lasts. The program
// uses these; tests shorten them.
struct AboutTiming
{
    std::chrono::milliseconds revealStep{10};
    std::chrono::milliseconds holdStep{1000};
};

// The about box, also used as the start-up splash. The logo is revealed by six cover bands that shrink on
// every tick of Timer1. As a splash it takes no input, and closing it holds it on screen for five more
// one-second steps before it really closes (and finished() is emitted); the event loop keeps running
// meanwhile.
class AboutWindow : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool Splash READ isSplash WRITE setSplash)
    Q_PROPERTY(bool FadeDone READ fadeDone NOTIFY fadeFinished)

public:
    static constexpr int CoverCount = 6;
    static constexpr int HoldSteps = 5;

    // programFolder holds the deployment's about.txt; without one the demonstration's lines are shown.
    explicit AboutWindow(QWidget* parent = nullptr, AboutTiming timing = {},
                         const QString& programFolder = {});

    bool isSplash() const { return m_splash; }
    void setSplash(bool splash);
    // The current reveal or hold step has finished.
    bool fadeDone() const { return m_fadeDone; }

    // Starts the closing hold of a splash, which closes it after its last steps; closes an about box at once.
    // Same as close().
    void closeSplash();

    // The three attribution lines: publisher and rights, telephone and fax, e-mail and web address. They come
    // from about.txt in the program folder (Windows-1252), otherwise from this demonstration deployment.
    static QStringList attributionLines(const QString& programFolder);
    static QStringList demonstrationLines();

    void reject() override;

Q_SIGNALS:
    void fadeFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi(const QStringList& attributionLines);
    QWidget* buildLogo();
    QFrame* buildOkPanel();
    void applyLoadState();
    void onTick();
    void setFadeDone();
    void startHold();
    void onHoldTick();
    void layoutCovers();
    int twipsToPixels(int twips) const;

    QLabel* m_imgLogo = nullptr;
    QList<QWidget*> m_covers;
    QList<int> m_coverTwips;
    QFrame* m_okPanel = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QTimer* m_timer = nullptr;
    AboutTiming m_timing;
    int m_holdStepsLeft = 0;
    bool m_splash = false;
    bool m_fadeDone = false;
    bool m_closing = false;
    bool m_holding = false;
    bool m_held = false;
    bool m_loaded = false;
};

} // namespace kvd
