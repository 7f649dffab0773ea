/*
 * Checks message boxes without anyone to press a button. A ScopedMessageBoxRecorder in scope takes
 * the calls to MessageBox and ShowException, keeps their arguments and supplies the answers. The
 * last two tests use no recorder: one asks for the default answers directly, the other lets boxes
 * reach the offscreen platform.
 */
#include "platform/MessageBox.h"

#include "platform/Exception.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <stdexcept>

namespace zn {

TEST(MessageBox, RecorderTakesEveryCallAndAnswers)
{
    // idNo is the answer whenever no queued one is waiting.
    ScopedMessageBoxRecorder recorder(idNo);
    EXPECT_EQ(MessageBox("Non \xC3\xA8 stato trovato il znDataset: Form1.Table9", "Attenzione", MessageIcon::Warning,
                         MessageButtons::YesNo),
              idNo);
    // A queued answer serves one call and goes before the recorder's own: the second call gets
    // idYes, the third idNo again, although its box has no such button.
    recorder.QueueAnswer(idYes);
    EXPECT_EQ(MessageBox("second", "Messaggio.", MessageIcon::None, MessageButtons::YesNoCancel), idYes);
    EXPECT_EQ(MessageBox("third", "Errore", MessageIcon::Error), idNo); // queue used up
    // ASSERT ends the test here on a wrong count, before Calls() is indexed.
    ASSERT_EQ(recorder.Count(), 3);
    const MessageBoxCall& first = recorder.Calls()[0];
    EXPECT_EQ(first.text, "Non \xC3\xA8 stato trovato il znDataset: Form1.Table9");
    EXPECT_EQ(first.caption, "Attenzione");
    EXPECT_EQ(first.icon, MessageIcon::Warning);
    EXPECT_EQ(first.buttons, MessageButtons::YesNo);
    // The third call named no buttons, so this also fixes the default, Ok.
    EXPECT_EQ(recorder.Last().buttons, MessageButtons::Ok);
}

TEST(MessageBox, RecordersNestAndRestore)
{
    ScopedMessageBoxRecorder outer;
    {
        // The innermost recorder takes the call alone: outer counts just the one made after this
        // block.
        ScopedMessageBoxRecorder inner(idCancel);
        EXPECT_EQ(MessageBox("inner", "c", MessageIcon::None, MessageButtons::OkCancel), idCancel);
        EXPECT_EQ(inner.Count(), 1);
    }
    // A recorder built without an answer gives idOk.
    EXPECT_EQ(MessageBox("outer", "c", MessageIcon::None), idOk);
    ASSERT_EQ(outer.Count(), 1);
    EXPECT_EQ(outer.Last().text, "outer");
}

TEST(MessageBox, DefaultExceptionBoxAndSilentAbort)
{
    ScopedMessageBoxRecorder recorder;
    ShowException(Exception("Errore. Identificatore sconosciuto: x"));
    ShowException(std::runtime_error("plain"));
    // EAbort ends an operation without a word, so three exceptions leave two boxes.
    ShowException(EAbort());
    ASSERT_EQ(recorder.Count(), 2);
    EXPECT_EQ(recorder.Calls()[0].text, "Errore. Identificatore sconosciuto: x");
    EXPECT_EQ(recorder.Calls()[0].caption, "Errore");
    EXPECT_EQ(recorder.Calls()[0].icon, MessageIcon::Error);
    EXPECT_EQ(recorder.Calls()[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(recorder.Calls()[1].text, "plain");
}

TEST(MessageBox, UnattendedBoxesAnswerTheirFirstButton)
{
    EXPECT_EQ(DefaultAnswer(MessageButtons::Ok), idOk);
    EXPECT_EQ(DefaultAnswer(MessageButtons::OkCancel), idOk);
    EXPECT_EQ(DefaultAnswer(MessageButtons::YesNo), idYes);
    EXPECT_EQ(DefaultAnswer(MessageButtons::YesNoCancel), idYes);
    EXPECT_EQ(DefaultAnswer(MessageButtons::RetryCancel), idRetry);
    EXPECT_EQ(DefaultAnswer(MessageButtons::AbortRetryIgnore), idAbort);
}

} // namespace zn

namespace zn {

TEST(MessageBox, WithoutAHandlerTheOffscreenPlatformNeverWaits)
{
    // A box nobody can press answers at once; on a real display it would wait.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "needs the offscreen platform";
    // No recorder is in scope here, so the answers are those DefaultAnswer gives for the same
    // buttons: idYes for YesNo, idOk for a lone Ok.
    EXPECT_EQ(MessageBox("unattended", "Attenzione", MessageIcon::Warning, MessageButtons::YesNo), idYes);
    EXPECT_EQ(MessageBox("unattended", "Errore", MessageIcon::Error), idOk);
}

} // namespace zn
