/*
 * Drives the GTK backend with real dialogs that are answered by program. run_on_worker asks on a
 * second thread while the test thread turns the main loop, where a 50 ms timer looks for a visible
 * dialog and passes it to the test's answer function. Once the backend returns, the worker queues
 * an idle callback that quits the loop, and the result is read after the join. The tests are
 * skipped when GTK cannot open a display.
 */
#include "dialog/gtk_dialog_backend.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <thread>

#include "testing/temp_dir.h"

namespace keph::dialog {
namespace {

// Answers the first dialog that appears, from the main loop, as a user would.
struct Answerer {
  std::function<void(GtkDialog*)> answer;
  GMainLoop* loop;
  bool saw_dialog = false;
  // Set from the timer callback, so it is true only if the main loop really ran during the wait.
  bool loop_turned_while_waiting = false;
};

gboolean answer_when_shown(gpointer data) {
  auto* a = static_cast<Answerer*>(data);
  a->loop_turned_while_waiting = true;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    if (GTK_IS_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) {
      a->saw_dialog = true;
      a->answer(GTK_DIALOG(w->data));
      // Answering may destroy the dialog, so the walk stops here and does not touch the list
      // entries again.
      break;
    }
  }
  // Frees the list alone; the windows in it are not ours to release.
  g_list_free(windows);
  return G_SOURCE_CONTINUE;  // until the worker has its answer (the file chooser may check first)
}

class GtkDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display to show dialogs on";
  }
  // Runs `ask` on a worker while the main loop turns, answering the dialog with `answer`.
  template <class T>
  T run_on_worker(std::function<T()> ask, std::function<void(GtkDialog*)> answer) {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    Answerer answerer{std::move(answer), loop};
    T result{};
    std::thread worker([&] {
      result = ask();
      // An idle source runs only when the loop is turning, so even an ask that returns at once
      // cannot quit the loop before it has started.
      g_idle_add([](gpointer l) { g_main_loop_quit(static_cast<GMainLoop*>(l)); return G_SOURCE_REMOVE; }, loop);
    });
    const guint source = g_timeout_add(50, answer_when_shown, &answerer);
    g_main_loop_run(loop);
    // The timer callback keeps its source alive and points at `answerer` on this stack frame, so
    // the source must go before the function returns.
    g_source_remove(source);
    worker.join();
    g_main_loop_unref(loop);
    EXPECT_TRUE(answerer.saw_dialog);
    EXPECT_TRUE(answerer.loop_turned_while_waiting);
    return result;
  }
  GtkDialogBackend backend_;
};

TEST_F(GtkDialogTest, YesNoFromAWorkerThread) {
  const MessageDialogRequest request{"Startup recovery update", "Install it now?", MessageKind::Info};
  // Starts at the failing value, so the check below passes only if the answer function really
  // looked at the dialog.
  bool modal = true;
  GtkWidget* grab = nullptr;
  EXPECT_TRUE(run_on_worker<bool>([&] { return backend_.ask_yes_no(request); }, [&](GtkDialog* d) {
    modal = gtk_window_get_modal(GTK_WINDOW(d));
    grab = gtk_grab_get_current();
    gtk_dialog_response(d, GTK_RESPONSE_YES);
  }));
  // The program's other windows keep taking input while the question is up.
  EXPECT_FALSE(modal);
  EXPECT_EQ(grab, nullptr);
  EXPECT_FALSE(run_on_worker<bool>([&] { return backend_.ask_yes_no(request); },
                                   [](GtkDialog* d) { gtk_dialog_response(d, GTK_RESPONSE_NO); }));
  // GTK sends this response when the user closes the window, which must count as a no.
  EXPECT_FALSE(run_on_worker<bool>([&] { return backend_.ask_yes_no(request); },
                                   [](GtkDialog* d) { gtk_dialog_response(d, GTK_RESPONSE_DELETE_EVENT); }));
}

TEST_F(GtkDialogTest, SaveDialogAnswersTheChosenPathOrNothing) {
  keph::testing::TempDir dir("keph-save");
  SaveDialogRequest request{"Save report", dir.path(), "report.md", {{"Markdown", {"md"}}}};
  using Answer = std::optional<std::filesystem::path>;
  const Answer chosen = run_on_worker<Answer>([&] { return backend_.save_file(request); },
                                              [](GtkDialog* d) {
                                                // Clicks the Save button as a user would, leaving
                                                // the chooser to run its own checks. If it does not
                                                // accept at once, the timer clicks again on a later
                                                // turn.
                                                gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(d, GTK_RESPONSE_ACCEPT)));
                                              });
  // The folder and the suggested name together make the answer, with nothing typed.
  EXPECT_EQ(chosen, dir / "report.md");
  const Answer cancelled = run_on_worker<Answer>([&] { return backend_.save_file(request); },
                                                 [](GtkDialog* d) { gtk_dialog_response(d, GTK_RESPONSE_CANCEL); });
  EXPECT_FALSE(cancelled);
}

}  // namespace
}  // namespace keph::dialog
