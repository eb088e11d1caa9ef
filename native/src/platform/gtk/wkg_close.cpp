// Closing a window by its user: a page that may hold unsaved work gets its leave-page guard run
// first (WebKit's try-close), and the guard's objection becomes a native yes/no question.
#include "platform/gtk/web_window.h"

namespace keph::platform::gtk {
namespace {

// A page that neither lets the window close nor objects within this time (hung, or busy in a
// long task) does not keep its window open.
constexpr guint kPageAnswerMs = 2000;

void stop_timer(WebWindow& window) {
  if (window.close_timer != 0) g_source_remove(window.close_timer);
  window.close_timer = 0;
}

void close_now(WebWindow& window) {
  stop_timer(window);
  window.close_allowed = true;
  if (window.window != nullptr) gtk_widget_destroy(window.window);
}

gboolean on_page_silent(gpointer data) {
  auto& window = *static_cast<WebWindow*>(data);
  window.close_timer = 0;
  if (!window.question_open) close_now(window);
  return G_SOURCE_REMOVE;
}

void wait_for_page(WebWindow& window) {
  stop_timer(window);
  window.close_timer = g_timeout_add(kPageAnswerMs, on_page_silent, &window);
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto& window = *static_cast<WebWindow*>(data);
  if (window.close_allowed || window.view == nullptr) return FALSE;
  if (window.close_pending) return TRUE;  // the page or the user has not answered yet
  auto prompt = window.host->close_prompt(window.label);
  if (!prompt) return FALSE;
  window.close_prompt = std::move(*prompt);
  window.close_pending = true;
  wait_for_page(window);
  webkit_web_view_try_close(window.view);
  return TRUE;
}

// The page let the window go: no guard, or the user said yes.
void on_view_close(WebKitWebView*, gpointer data) { close_now(*static_cast<WebWindow*>(data)); }

struct Question {
  WebWindow* window;
  WebKitScriptDialog* dialog;
};

void on_answer(GtkDialog* box, gint response, gpointer data) {
  auto* question = static_cast<Question*>(data);
  WebWindow& window = *question->window;
  const bool leave = response == GTK_RESPONSE_YES;
  window.question_open = false;
  webkit_script_dialog_confirm_set_confirmed(question->dialog, leave);
  webkit_script_dialog_close(question->dialog);
  webkit_script_dialog_unref(question->dialog);
  delete question;
  gtk_widget_destroy(GTK_WIDGET(box));
  if (leave) {
    wait_for_page(window);  // WebKit answers with "close"; a page that hangs now closes anyway
  } else {
    window.close_pending = false;
  }
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto& window = *static_cast<WebWindow*>(data);
  // Other dialogs, and a leave-page guard met by the page's own navigation, keep WebKit's handling.
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM ||
      !window.close_pending || window.question_open)
    return FALSE;
  stop_timer(window);
  window.question_open = true;
  GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(window.window), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                          GTK_BUTTONS_YES_NO, "%s", window.close_prompt.message.c_str());
  gtk_window_set_title(GTK_WINDOW(box), window.close_prompt.title.c_str());
  // Keeping the work is the answer a stray Return gives.
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_NO);
  auto* question = new Question{&window, webkit_script_dialog_ref(dialog)};
  g_signal_connect(box, "response", G_CALLBACK(on_answer), question);
  gtk_widget_show_all(box);
  return TRUE;
}

}  // namespace

void connect_close_guard(WebWindow& window) {
  g_signal_connect(window.window, "delete-event", G_CALLBACK(on_delete), &window);
  g_signal_connect(window.view, "close", G_CALLBACK(on_view_close), &window);
  g_signal_connect(window.view, "script-dialog", G_CALLBACK(on_script_dialog), &window);
}

}  // namespace keph::platform::gtk
