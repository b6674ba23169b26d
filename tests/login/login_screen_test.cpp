/*
 * Checks the login screen on its own: LoginRoot's default handlers record their calls in
 * root.calls instead of logging in, and the tests write App's values directly to bring about each
 * state. Values flow from App to the screen through bindings, while typed text leaves the screen
 * only as an argument of a handler. After a write to App the window has to settle before items are
 * read. Conditional parts are created and destroyed with their conditions, so they are looked up
 * again after a change rather than kept.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QKeySequence>
#include <QQuickItem>
#include <QTest>


#include <vestria/settings.h>

#include "ent-app/main/app/demo_settings.h"
#include "tests/login/login_fixture.h"
#include "ent-app/main/app/pages.h"

namespace vestria {
namespace {

using test::LoginRoot;

// Written out here, so a change of the prefilled code makes the comparisons below fail.
const QString kDemoCode = QStringLiteral("QARTEMO-BZK-7315");

// A property that is missing or holds no colour gives an invalid QColor, which fails a comparison
// with a real one. The item itself must not be null.
QColor colour_of(QQuickItem *i, const char *prop = "color") { return i->property(prop).value<QColor>(); }
QColor border_of(QQuickItem *i) {
  QObject *border = i->property("border").value<QObject *>();
  // An item without a border object gives an invalid colour, so the test fails at its comparison
  // instead of crashing.
  return border ? border->property("color").value<QColor>() : QColor();
}

// Saves the window when VESTRIA_SHOTS is set, so the states tested here can be looked at.
void shot(LoginRoot &root, const QString &name) {
  if (test::shots_dir().isEmpty()) return;
  root.settle(200);
  test::save_shot(root.window()->grabWindow(), name);
}

TEST(LoginScreen, FirstScreenShowsAppValues) {
  LoginRoot root;
  ASSERT_NE(root.screen(), nullptr);
  EXPECT_EQ(root.text("accessCodeInput"), kDemoCode) << "start-up prefills the demo code";
  EXPECT_EQ(root.part("accessCodePlaceholder"), nullptr);
  ASSERT_NE(root.part("demoAccountHint"), nullptr);
  EXPECT_EQ(root.text("demoHintLine1"), "演示账号：" + DemoSettings::demo_email() + "　密码：Tolm@5183　企业访问码：" + kDemoCode);
  EXPECT_EQ(root.text("demoHintLine2"), "（仅演示，无真实客户数据）");
  EXPECT_TRUE(root.text("introFooter").endsWith("　|　v" + QString::fromUtf8(settings::kVersion))) << root.text("introFooter").toStdString();
  EXPECT_EQ(root.text("endpointNote"),
            "未登录仅可查看本介绍页。登录凭据加密保存在本机配置目录，退出登录即清除。接口：" + root.app().endpoint_text());
  EXPECT_EQ(root.text("mainButtonLabel"), "进入企业工作台");
  EXPECT_EQ(root.text("emailToggleLabel"), "用邮箱密码登录");
  EXPECT_EQ(root.text("fieldLabel"), "企业访问码");
  EXPECT_EQ(root.part("emailLoginPanel"), nullptr);
  EXPECT_EQ(root.part("accessCodePrompt"), nullptr);
  EXPECT_EQ(root.part("loginAuxPart"), nullptr);
  shot(root, "01-first-screen");

  // Until the field is edited it follows App.
  root.app().set_access_code("OTHER-CODE");
  root.settle();
  EXPECT_EQ(root.text("accessCodeInput"), "OTHER-CODE");
  // The hint is tied to App's code being the demo code, so it goes with the same write that
  // changes the field.
  EXPECT_EQ(root.part("demoAccountHint"), nullptr);
}

TEST(LoginScreen, TypedCodeTravelsOnlyAsArgument) {
  LoginRoot root;
  App &app = root.app();
  root.type_into("accessCodeInput", QString());
  EXPECT_NE(root.part("accessCodePlaceholder"), nullptr) << "an empty field shows the example code";
  EXPECT_EQ(root.text("accessCodePlaceholderText"), "例如 " + kDemoCode);
  EXPECT_NE(root.part("demoAccountHint"), nullptr) << "the hint follows App's code, not the field";
  shot(root, "02-empty-field");

  // The field is empty at this point, so the blank is its whole text. The placeholder depends on
  // length, not on visible characters.
  root.type(" ");
  EXPECT_EQ(root.part("accessCodePlaceholder"), nullptr) << "a blank is text";
  root.type_into("accessCodeInput", "ACME-1");
  EXPECT_EQ(root.part("accessCodePlaceholder"), nullptr);

  root.click("mainButton");
  root.key(Qt::Key_Return);
  root.key(Qt::Key_Enter);
  // One entry each for the click, Return and the keypad's Enter: all three take the same way out,
  // with the text as it stands in the field.
  EXPECT_EQ(root.calls.code_logins, (std::vector<QString>{"ACME-1", "ACME-1", "ACME-1"}));
  EXPECT_TRUE(root.calls.nav_codes.empty()) << "Enter in the field goes no further";
  // The login was handed "ACME-1", yet App still holds the demo code, which is why the demo hint
  // stays up as well.
  EXPECT_EQ(app.access_code(), kDemoCode);
  EXPECT_TRUE(app.demo_code_entered());
  EXPECT_NE(root.part("demoAccountHint"), nullptr);

  // The edit ended the screen's binding: App's writes no longer reach the field.
  app.set_access_code("FROM-APP");
  root.settle();
  EXPECT_EQ(root.text("accessCodeInput"), "ACME-1");

  // An empty or blank field is still sent as it is; the login logic refuses it.
  root.type_into("accessCodeInput", "  ");
  root.click("mainButton");
  EXPECT_EQ(root.calls.code_logins.back(), "  ");
}

// An access code takes at most 64 characters: a longer paste is refused whole and said, and the login sends the
// code the field holds, never a cut one.
TEST(LoginScreen, AnOverlongCodeIsRefusedWholeNeverSentCut) {
  LoginRoot root;
  root.type_into("accessCodeInput", "ACME-1");
  QQuickItem *input = root.item("accessCodeInput");
  // Position 6 is the end of "ACME-1", so the paste would make 6 + 70 = 76 characters against a
  // limit of 64. A field that cut the text would keep 58 of the pasted characters; here the old
  // text must stay unchanged.
  input->setProperty("cursorPosition", 6);
  QGuiApplication::clipboard()->setText(QString(70, QLatin1Char('Z')));
  QTest::keySequence(root.window(), QKeySequence::Paste);
  root.settle();
  EXPECT_EQ(root.text("accessCodeInput"), "ACME-1");
  ASSERT_NE(root.item("limitNotice"), nullptr);
  EXPECT_TRUE(root.item("limitNotice")->isVisible());
  EXPECT_EQ(root.text("limitNoticeText"), "内容过长：最多 64 字");
  shot(root, "08-code-too-long");
  root.click("mainButton");
  // The refused paste leaves the field usable: the code from before it is what gets sent.
  EXPECT_EQ(root.calls.code_logins, (std::vector<QString>{"ACME-1"}));

  // 5 + 59 = 64 characters, exactly the limit, so this one must be accepted.
  const QString longest = "ACME-" + QString(59, QLatin1Char('9'));
  QGuiApplication::clipboard()->setText(longest);
  // With everything selected the paste replaces the old text and the result is 64 long. Without
  // the selection it would be 6 + 64 = 70 and refused like the first.
  QMetaObject::invokeMethod(input, "selectAll");
  QTest::keySequence(root.window(), QKeySequence::Paste);
  root.settle();
  // An accepted edit takes the notice of the earlier refusal away. The item still exists, only
  // hidden, so its visibility is checked and not its presence.
  EXPECT_FALSE(root.item("limitNotice")->isVisible());
  root.click("mainButton");
  EXPECT_EQ(root.calls.code_logins.back(), longest);
}

// The window's hub keys work while no field has the focus, but keys typed into a login field never reach them.
TEST(LoginScreen, HubKeysStayOutOfTheFields) {
  // The keys without focus have to come before any click, because clicking an input would give it
  // the focus.
  LoginRoot root;
  // No field focused: the window's key handler has the keys, and on the login screen they select nothing.
  for (Qt::Key k : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Up, Qt::Key_Escape}) root.key(k);
  EXPECT_TRUE(root.calls.nav_codes.empty());
  // Opens the e-mail panel first, since two of the three inputs exist only while it is shown.
  root.click("emailToggle");
  for (const char *input : {"accessCodeInput", "emailInput", "passwordInput"}) {
    root.click(input);
    // Without the focus the keys below would go to the window's handler, and the empty list would
    // prove nothing about the field. Hence the fatal check.
    ASSERT_TRUE(root.item(input)->hasActiveFocus()) << input;
    // Return does start a login from some of these fields, but the handlers only record it, so the
    // screen stays up for the next input.
    for (Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Escape, Qt::Key_Return}) root.key(k);
    // Shift+Down is sent through QTest directly because it needs a modifier, so the window must be
    // settled by hand afterwards.
    QTest::keyClick(root.window(), Qt::Key_Down, Qt::ShiftModifier);
    root.settle();
    EXPECT_TRUE(root.calls.nav_codes.empty()) << input;
  }
  EXPECT_TRUE(root.app().email_login_visible()) << "Escape does not close the panel either";
}

TEST(LoginScreen, SetValueActionBehavesAsTyping) {
  LoginRoot root;
  QQuickItem *input = root.item("accessCodeInput");
  QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(input);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::EditableText);
  // Sets the text the way assistive technology does, without key events. It must still end up in
  // the screen's own access_code and end the binding to App, as typing does.
  iface->setText(QAccessible::Value, "SET-BY-AT");
  root.settle();
  EXPECT_EQ(root.screen()->property("access_code").toString(), "SET-BY-AT");
  root.app().set_access_code("FROM-APP");
  root.settle();
  EXPECT_EQ(root.text("accessCodeInput"), "SET-BY-AT") << "set-value replaces the binding like typing";
  root.click("mainButton");
  EXPECT_EQ(root.calls.code_logins, (std::vector<QString>{"SET-BY-AT"}));
}

TEST(LoginScreen, EmailFormForwardsTypedTexts) {
  LoginRoot root;
  App &app = root.app();
  root.click("emailToggle");
  // The recording handler also flips App's flag, so the panel really opens here.
  EXPECT_EQ(root.calls.toggles, 1);
  ASSERT_NE(root.part("emailLoginPanel"), nullptr);
  EXPECT_EQ(root.text("fieldLabel"), "企业访问码（主入口）");
  EXPECT_EQ(root.text("emailToggleLabel"), "收起「用邮箱密码登录」");
  EXPECT_EQ(root.text("emailLoginButtonLabel"), "用邮箱密码登录");
  // Opening the panel must not pull the focus into its first input.
  EXPECT_FALSE(root.item("emailInput")->hasActiveFocus());

  root.type_into("emailInput", "ann@acme.cn");
  root.key(Qt::Key_Return);
  EXPECT_TRUE(root.calls.email_logins.empty()) << "Enter in the e-mail input starts nothing";
  EXPECT_TRUE(root.calls.nav_codes.empty());
  // The blank inside the password has to arrive unchanged. The masked text is compared by length,
  // 5 characters, because the mask character depends on the platform style.
  root.type_into("passwordInput", "pa ss");
  EXPECT_EQ(root.item("passwordInput")->property("displayText").toString().size(), 5);
  EXPECT_NE(root.item("passwordInput")->property("displayText").toString(), "pa ss") << "the password is masked";
  root.key(Qt::Key_Return);
  root.click("emailLoginButton");
  using Pair = std::pair<QString, QString>;
  // Two equal pairs, one from Return in the password input and one from the button. Return in the
  // e-mail input added none.
  EXPECT_EQ(root.calls.email_logins, (std::vector<Pair>{{"ann@acme.cn", "pa ss"}, {"ann@acme.cn", "pa ss"}}));
  EXPECT_TRUE(root.calls.code_logins.empty());
  // App's own fields stay empty, so the texts shown again after reopening below can't come from
  // App. They outlive the panel's items in the screen.
  EXPECT_TRUE(app.login_email().isEmpty());
  EXPECT_TRUE(app.login_password().isEmpty());
  shot(root, "03-email-panel");

  // Closing and reopening builds a new panel that shows the typed texts again, without focus.
  root.click("emailToggle");
  EXPECT_EQ(root.part("emailLoginPanel"), nullptr);
  EXPECT_EQ(root.text("fieldLabel"), "企业访问码");
  root.click("emailToggle");
  ASSERT_NE(root.part("emailLoginPanel"), nullptr);
  EXPECT_EQ(root.text("emailInput"), "ann@acme.cn");
  EXPECT_EQ(root.text("passwordInput"), "pa ss");
  EXPECT_FALSE(root.item("emailInput")->hasActiveFocus());
  EXPECT_FALSE(root.item("passwordInput")->hasActiveFocus());
  EXPECT_EQ(root.calls.toggles, 3);
}

TEST(LoginScreen, BusyGatesEveryControl) {
  LoginRoot root;
  App &app = root.app();
  // Opened through App and not by a click, so no toggle is recorded and the total below can be
  // exactly 0.
  app.set_email_login_visible(true);
  root.settle();
  // Taken before busy is set, to be compared both with the narrower busy button and with the
  // button after the login ends.
  const double idle_width = root.item("mainButton")->width();
  app.set_login_busy(true);
  root.settle();
  EXPECT_EQ(root.text("mainButtonLabel"), "正在登录…");
  EXPECT_EQ(root.text("emailLoginButtonLabel"), "正在登录…");
  EXPECT_LT(root.item("mainButton")->width(), idle_width) << "the button is as wide as its label";
  // The button takes its width from the label's text, so the shorter busy label makes it narrower.
  EXPECT_DOUBLE_EQ(root.item("mainButton")->width(), root.item("mainButtonLabel")->implicitWidth());
  for (const char *b : {"mainButton", "emailToggle", "demoButton", "emailLoginButton"}) {
    EXPECT_DOUBLE_EQ(root.item(b)->opacity(), 0.4) << b;
    // The click is sent although the button is dimmed, so the recorded total shows that the press
    // itself is refused and not just the look changed.
    root.click(b);
  }
  root.click("accessCodeInput");
  root.key(Qt::Key_Return);
  root.click("passwordInput");
  root.key(Qt::Key_Return);
  // Covers the four clicks and the Return presses in both fields. Return has to obey the same gate
  // as the buttons, or a second login could start from the keyboard.
  EXPECT_EQ(root.calls.total(), 0);
  EXPECT_TRUE(app.email_login_visible()) << "the panel neither opens nor closes";
  EXPECT_TRUE(root.calls.nav_codes.empty());
  // The inputs stay editable while a login runs.
  root.type_into("emailInput", "x@y.z");
  EXPECT_EQ(root.text("emailInput"), "x@y.z");
  shot(root, "04-busy");

  app.set_login_busy(false);
  root.settle();
  for (const char *b : {"mainButton", "emailToggle", "demoButton", "emailLoginButton"})
    EXPECT_DOUBLE_EQ(root.item(b)->opacity(), 1.0) << b;
  EXPECT_DOUBLE_EQ(root.item("mainButton")->width(), idle_width);
}

TEST(LoginScreen, BusyIsReadAtTheMomentOfTheClick) {
  LoginRoot root;
  App &app = root.app();
  // A handler that starts a login at once: the second press must find the screen busy.
  app.on_login_demo([&] {
    ++root.calls.demo_logins;
    app.set_login_busy(true);
  });
  root.click("demoButton");
  root.click("demoButton");
  // Busy is one state for the whole screen: a login started by the demo button blocks the main
  // button too.
  root.click("mainButton");
  EXPECT_EQ(root.calls.demo_logins, 1);
  EXPECT_TRUE(root.calls.code_logins.empty());
  app.set_login_busy(false);
  root.settle();
  root.click("demoButton");
  // Exactly 2: the press made while busy was dropped, not kept and delivered once the screen
  // became free.
  EXPECT_EQ(root.calls.demo_logins, 2);
  EXPECT_EQ(app.access_code(), kDemoCode);
}

// Which of the card's conditional parts exist for a state of App, and that absent parts take no room.
TEST(LoginScreen, ConditionalPartsFollowTheirConditions) {
  // One state of App and the parts it must bring. The error field is 1 for the access code, 2 for
  // the e-mail and 3 for the password, with 0 for none. Only 1 brings the prompt, and only a
  // non-empty message brings the message line, whatever the field.
  struct Case {
    int error_field;
    const char *message;
    bool prompt;
    bool aux;
  };
  const Case cases[] = {
      {0, "", false, false},
      {1, "", true, false},
      {0, "网络不可用：连接被拒绝", false, true},
      // A rejected login marks the field and also names the reason in the message line.
      {1, "企业访问码不正确", true, true},
      {2, "邮箱或密码不正确", false, true},
      {2, "", false, false},
      {3, "", false, false},
  };
  LoginRoot root;
  App &app = root.app();
  QQuickItem *toggle = root.item("emailToggle");
  QQuickItem *main_button = root.item("mainButton");
  QQuickItem *column = root.item("cardColumn");
  // Both heights are taken while neither part exists, so each later shift can be put down to the
  // parts alone.
  const double base_button_y = root.pos_in(main_button, column).y();
  const double base_demo_y = root.pos_in(root.item("demoButton"), column).y();
  // All cases run on one screen, so each also checks that the parts of the case before it are gone
  // again. The second case shows a prompt, for example, and the third must not.
  for (const Case &c : cases) {
    app.set_login_error_field(c.error_field);
    app.set_login_message(QString::fromUtf8(c.message));
    root.settle();
    SCOPED_TRACE(c.error_field);
    SCOPED_TRACE(c.message);
    QQuickItem *prompt = root.part("accessCodePrompt");
    QQuickItem *aux = root.part("loginAuxPart");
    EXPECT_EQ(prompt != nullptr, c.prompt);
    EXPECT_EQ(aux != nullptr, c.aux);
    if (prompt) {
      EXPECT_EQ(prompt->property("text").toString(), "请输入企业访问码");
      EXPECT_EQ(colour_of(prompt), QColor("#C0573F"));
      // A part takes its own height plus one column gap of 13, so a prompt 16 high would push the
      // button down by 29. Without a prompt not even the gap may remain.
      EXPECT_DOUBLE_EQ(root.pos_in(main_button, column).y(), base_button_y + prompt->height() + 13);
      EXPECT_DOUBLE_EQ(root.pos_in(prompt, column).y(),
                       root.pos_in(root.item("accessCodeBox"), column).y() + 40 + 13);
    } else {
      EXPECT_DOUBLE_EQ(root.pos_in(main_button, column).y(), base_button_y);
    }
    if (aux) {
      EXPECT_EQ(aux->property("text").toString(), QString::fromUtf8(c.message));
      EXPECT_EQ(aux->property("textFormat").toInt(), 0 /* Text.PlainText */);
      // The message line stands one gap of 13 below the toggle, which is 34 high.
      EXPECT_DOUBLE_EQ(root.pos_in(aux, column).y(), root.pos_in(toggle, column).y() + 34 + 13);
      // The demo button lies below both parts, so it moves by both. With a prompt and a message
      // each 16 high that makes 29 + 29 = 58.
      const double prompt_room = prompt ? prompt->height() + 13 : 0;
      EXPECT_DOUBLE_EQ(root.pos_in(root.item("demoButton"), column).y(),
                       base_demo_y + prompt_room + aux->height() + 13);
    }
    if (c.aux) shot(root, "05-message-line");
    if (c.prompt && c.message[0] == 0) shot(root, "06-empty-code-prompt");
  }
}

TEST(LoginScreen, MessageLineIsPlainTextAndWraps) {
  LoginRoot root;
  // Tags, an image source and a long run of text in one message. As plain text the tags show as
  // they are and no image is loaded, while the 60 characters at the end force a line break.
  const QString markup = "<b>网络不可用：</b><img src=\"http://127.0.0.1:9/x.png\">" + QString(60, QChar(0x6B63));
  root.app().set_login_message(markup);
  root.settle();
  QQuickItem *aux = root.part("loginAuxPart");
  ASSERT_NE(aux, nullptr);
  // The text alone would read the same under any format, so the format has to be checked as well.
  EXPECT_EQ(aux->property("text").toString(), markup);
  EXPECT_EQ(aux->property("textFormat").toInt(), 0);
  EXPECT_GT(aux->property("lineCount").toInt(), 1) << "wraps inside the card";
  // 92 is the card's inset of 46 on both sides.
  EXPECT_DOUBLE_EQ(aux->width(), root.item("channelCard")->width() - 92);
  for (const char *t : {"endpointNote", "introFooter", "demoHintLine1"})
    EXPECT_EQ(root.item(t)->property("textFormat").toInt(), 0) << t;
}

TEST(LoginScreen, AfterLogoutFreshScreenWithoutDemoHint) {
  LoginRoot root;
  App &app = root.app();
  // Typing ends the binding of this first screen, so a screen that was merely hidden and shown
  // again would still hold "TYPED" later.
  root.type_into("accessCodeInput", "TYPED");
  QQuickItem *first = root.screen();
  app.set_screen(ScreenId::Workspace);
  root.settle();
  // Logout: empties the code; the panel flag survives.
  app.set_access_code(QString());
  app.set_email_login_visible(true);
  app.set_email_error("请填写邮箱");
  app.set_screen(ScreenId::Login);
  root.settle();
  ASSERT_NE(root.screen(), nullptr);
  EXPECT_NE(root.screen(), first);
  // The new screen has a fresh binding and shows App's empty code.
  EXPECT_EQ(root.text("accessCodeInput"), "");
  EXPECT_NE(root.part("accessCodePlaceholder"), nullptr);
  EXPECT_EQ(root.part("demoAccountHint"), nullptr);
  EXPECT_NE(root.part("emailLoginPanel"), nullptr);
  EXPECT_NE(root.part("emailFormPartA"), nullptr) << "old hints show again, without red borders";
  // The border follows login_error_field, which is still 0 here, and not the presence of a hint
  // text.
  EXPECT_EQ(border_of(root.item("emailBox")), QColor("#292621"));
  root.type_into("accessCodeInput", kDemoCode);
  EXPECT_EQ(root.part("demoAccountHint"), nullptr) << "typing the demo code brings no hint";
  EXPECT_EQ(root.part("accessCodePlaceholder"), nullptr);
  // The demo code with a blank after it is not the demo code: the match is exact, with no
  // trimming.
  app.set_access_code(kDemoCode + " ");
  root.settle();
  EXPECT_EQ(root.part("demoAccountHint"), nullptr);
}

TEST(LoginScreen, EmailHintsComeAndGo) {
  LoginRoot root;
  App &app = root.app();
  app.set_email_login_visible(true);
  root.settle();
  QQuickItem *form = root.part("emailLoginPanel");
  ASSERT_NE(form, nullptr);
  const double plain_height = form->height();
  const double label_heights = root.item("emailLabel")->height() + root.item("passwordLabel")->height();
  // Five rows, namely two labels, two boxes and a button, with the last three 40 high and four
  // gaps of 8 between them. That is 120 + 32 = 152 plus the labels.
  EXPECT_DOUBLE_EQ(plain_height, label_heights + 3 * 40 + 4 * 8);
  const double password_label_y = root.item("passwordLabel")->y();

  app.set_email_error("请填写邮箱");
  app.set_login_error_field(2);
  root.settle();
  QQuickItem *a = root.part("emailFormPartA");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(root.part("emailFormPartB"), nullptr);
  EXPECT_EQ(a->property("text").toString(), "请填写邮箱");
  EXPECT_EQ(colour_of(a), QColor("#C0573F"));
  EXPECT_DOUBLE_EQ(root.pos_in(a, form).y(), root.item("emailBox")->y() + 40 + 8);
  // Everything below the hint moves by its height plus one gap of 8: a hint 14 high moves the
  // password label by 22, and the form grows by the same amount.
  EXPECT_DOUBLE_EQ(root.item("passwordLabel")->y(), password_label_y + a->height() + 8);
  EXPECT_DOUBLE_EQ(form->height(), plain_height + a->height() + 8);
  shot(root, "07-email-hint");

  // Long enough to need more than one line if hints wrapped. It must stay on one, since the layout
  // below counts on a single line.
  app.set_password_error("password 不能为空，且至少需要八个字符，请重新输入你的企业账号密码");
  app.set_login_error_field(3);
  root.settle();
  QQuickItem *b = root.part("emailFormPartB");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->property("lineCount").toInt(), 1) << "a hint never wraps";
  // From the top of the password box: 40 for the box, a gap of 8, the hint, and another gap of 8.
  // The e-mail hint above is still shown but shifts both items alike.
  EXPECT_DOUBLE_EQ(root.item("emailLoginButton")->y(), root.item("passwordBox")->y() + 40 + 8 + b->height() + 8);

  app.set_email_error(QString());
  app.set_password_error(QString());
  root.settle();
  EXPECT_EQ(root.part("emailFormPartA"), nullptr);
  EXPECT_EQ(root.part("emailFormPartB"), nullptr);
  // Back to the first height exactly, so the removed hints leave no gap behind.
  EXPECT_DOUBLE_EQ(form->height(), plain_height);

  // Closing the panel takes the hint lines with it.
  app.set_email_error("x");
  app.set_email_login_visible(false);
  root.settle();
  EXPECT_EQ(root.part("emailFormPartA"), nullptr);
  EXPECT_EQ(root.item("emailFormPartA"), nullptr);
}

TEST(LoginScreen, FieldBorderRule) {
  LoginRoot root;
  App &app = root.app();
  app.set_email_login_visible(true);
  root.settle();
  // The three border colours in order of precedence: an error on this box, then the focus, then
  // the plain line.
  const QColor red("#C0573F"), bronze("#8A6F3D"), line("#292621");
  QQuickItem *code_box = root.item("accessCodeBox");
  QQuickItem *email_box = root.item("emailBox");
  QQuickItem *password_box = root.item("passwordBox");
  EXPECT_EQ(border_of(code_box), line);
  EXPECT_EQ(colour_of(code_box), QColor("#16161C"));
  EXPECT_EQ(colour_of(email_box), QColor("#0D0D10"));

  root.click("accessCodeInput");
  EXPECT_EQ(border_of(code_box), bronze);
  app.set_login_error_field(1);
  root.settle();
  EXPECT_EQ(border_of(code_box), red) << "the error wins over the focus";
  app.set_login_error_field(0);
  root.settle();
  EXPECT_EQ(border_of(code_box), bronze) << "focus shows again once the error is gone";

  app.set_login_error_field(2);
  root.click("emailInput");
  EXPECT_EQ(border_of(code_box), line);
  // This box has the focus and the error together, and the error colour shows, as with the code
  // box.
  EXPECT_EQ(border_of(email_box), red);
  root.click("passwordInput");
  // The rule is applied box by box: this one shows its focus while the e-mail box keeps its error.
  EXPECT_EQ(border_of(password_box), bronze);
  EXPECT_EQ(border_of(email_box), red);
  app.set_login_error_field(3);
  root.settle();
  // The focus is still here from the click above, so moving the error to field 3 turns this box
  // from bronze to red and gives the e-mail box its plain line back.
  EXPECT_EQ(border_of(password_box), red);
  EXPECT_EQ(border_of(email_box), line);
}

TEST(LoginScreen, MainButtonLooks) {
  LoginRoot root;
  App &app = root.app();
  QQuickItem *face = root.item("mainButtonFace");
  EXPECT_EQ(colour_of(face), QColor("#D9A85C"));
  EXPECT_EQ(border_of(face), QColor("#D9A85C"));
  EXPECT_EQ(colour_of(root.item("mainButtonLabel")), QColor("#171208"));
  // The button is exactly as wide as its label, so the label starts at its left edge.
  EXPECT_EQ(root.item("mainButtonLabel")->x(), 0);

  app.set_email_login_visible(true);
  // Runs the pending events only once instead of settling, so the face is read while its fade is
  // still under way.
  QCoreApplication::processEvents();
  // Border and label switch at once; the face fades over 120 ms.
  EXPECT_EQ(border_of(face), QColor("#292621"));
  EXPECT_EQ(colour_of(root.item("mainButtonLabel")), QColor("#ECE5D5"));
  // Only the end colour is ruled out, because the exact shade at this moment depends on timing.
  EXPECT_NE(colour_of(face), QColor("#16161C"));
  // 300 ms is well past the 120 ms fade, so the face must have reached its end colour.
  root.settle(300);
  EXPECT_EQ(colour_of(face), QColor("#16161C"));
  // With the panel open the main button ends up with the same face and border as these two
  // secondary buttons.
  for (const char *b : {"emailToggleFace", "demoButtonFace"}) {
    EXPECT_EQ(colour_of(root.item(b)), QColor("#16161C")) << b;
    EXPECT_EQ(border_of(root.item(b)), QColor("#292621")) << b;
  }
}

TEST(LoginScreen, SplitAndPlacement) {
  LoginRoot root;
  QQuickItem *screen = root.screen();
  QQuickItem *intro = root.item("loginIntro");
  QQuickItem *card = root.item("channelCard");
  // The preferred and minimum widths are read from the items, since they depend on text and fonts.
  // Only the rule that shares out the width is fixed here.
  const double min_intro = intro->property("min_width").toDouble();
  const double pref_intro = intro->property("pref_width").toDouble();
  const double pref_card = card->property("pref_width").toDouble();
  EXPECT_DOUBLE_EQ(screen->width(), 1440);
  // The intro gets its preferred width plus 56 % of what is left. If the preferred widths came to
  // 1240, the spare 200 would split into 112 for the intro and 88 for the card.
  EXPECT_NEAR(intro->width(), pref_intro + (1440 - pref_intro - pref_card) * 0.56, 1e-6);
  EXPECT_DOUBLE_EQ(card->x(), intro->width());
  EXPECT_DOUBLE_EQ(intro->width() + card->width(), 1440);

  // Widening by 100 px: 56 to the intro, 44 to the card.
  const double w0 = intro->width(), c0 = card->width();
  root.window()->resize(1540, 900);
  root.settle();
  EXPECT_NEAR(intro->width() - w0, 56, 1e-6);
  EXPECT_NEAR(card->width() - c0, 44, 1e-6);
  EXPECT_DOUBLE_EQ(screen->height(), 900);

  // Intro children stand 54 in and 108 narrower; the footer keeps 54 px above the bottom.
  for (const char *n : {"introHeader", "introRule", "introHeadline", "introPitch", "introFeatures", "introFooter"}) {
    QQuickItem *i = root.item(n);
    EXPECT_DOUBLE_EQ(root.pos_in(i, intro).x(), 54) << n;
    // 108 is the inset of 54 on both sides.
    EXPECT_DOUBLE_EQ(i->width(), intro->width() - 108) << n;
  }
  EXPECT_DOUBLE_EQ(root.pos_in(root.item("introHeader"), intro).y(), 54);
  QQuickItem *footer = root.item("introFooter");
  // The footer's lower edge belongs at 900 - 54 = 846, however high its text is.
  EXPECT_NEAR(root.pos_in(footer, intro).y() + footer->height(), 900 - 54, 1e-6);
  EXPECT_DOUBLE_EQ(root.item("introRule")->height(), 2);
  EXPECT_DOUBLE_EQ(root.item("introBrandMark")->width(), 46);

  // The card's column is centred vertically and every slot starts 46 in.
  QQuickItem *badge = root.item("channelBadge");
  QQuickItem *note = root.item("endpointNote");
  const double above = root.pos_in(badge, card).y();
  const double below = 900 - (root.pos_in(note, card).y() + note->height());
  EXPECT_NEAR(above, below, 1e-6);
  // A column pinned to its top inset would start at exactly 46. Being further down shows that
  // there was spare height and that it was shared equally above and below.
  EXPECT_GT(above, 46);
  for (const char *n : {"channelBadge", "cardTitle", "cardDescription", "accessCodeBox", "mainButton", "emailToggle",
                        "demoButton", "endpointNote"})
    EXPECT_DOUBLE_EQ(root.pos_in(root.item(n), card).x(), 46) << n;
  EXPECT_DOUBLE_EQ(root.item("cardDescription")->height(), 36);
  EXPECT_DOUBLE_EQ(root.item("accessCodeBox")->width(), card->width() - 92);
  EXPECT_DOUBLE_EQ(root.item("accessCodeInput")->x(), 12);
  // The input lies 12 inside the box on each side, hence 24. In a card 600 wide the box would be
  // 508 and the input 484.
  EXPECT_DOUBLE_EQ(root.item("accessCodeInput")->width(), card->width() - 92 - 24);

  // Narrow window: neither column goes below its minimum; a short window lays the card out from the top.
  root.window()->resize(400, 300);
  root.settle();
  EXPECT_DOUBLE_EQ(intro->width(), min_intro);
  EXPECT_DOUBLE_EQ(card->width(), card->property("min_width").toDouble());
  // Centring in too little height would push the top of the column out of view, so it starts at
  // the inset of 46 instead.
  EXPECT_DOUBLE_EQ(root.pos_in(badge, card).y(), 46);
  // The screen reports the size it needs, which here is larger than the 400 by 300 window.
  EXPECT_GT(screen->property("layout_min_width").toDouble(), 600);
  EXPECT_GT(screen->property("layout_min_height").toDouble(), 500);
}

} // namespace
} // namespace vestria
