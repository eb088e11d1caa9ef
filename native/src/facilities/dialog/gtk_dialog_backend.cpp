/*
 * Shows GTK dialogs on the main thread and makes the caller wait for the answer. show_and_wait
 * runs a show function, directly when the caller owns the default main context and through that
 * context otherwise. The show function builds the widget and gives the pending dialog to
 * on_response, whose handler works out the answer, destroys the widget and calls finish. That
 * stores the answer and ends the wait, which is a condition variable for a worker and a nested
 * main loop for the main thread.
 */
#include "dialog/gtk_dialog_backend.h"

#include <gtk/gtk.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace keph::dialog {
namespace {

// One dialog shown on the main thread; `finish` may be called once, from the main thread.
template <class T>
struct PendingDialog {
  std::function<void(std::shared_ptr<PendingDialog>)> show;
  std::mutex mu;
  std::condition_variable cv;
  std::optional<T> answer;
  GMainLoop* nested = nullptr;  // set when the caller is the main thread itself

  void finish(T value) {
    {
      // The worker tests `answer` under the same lock, so the notification cannot slip in between
      // its test and its sleep.
      std::lock_guard lock(mu);
      answer = std::move(value);
    }
    cv.notify_all();
    if (nested) g_main_loop_quit(nested);
  }
};

template <class T>
T show_and_wait(std::function<void(std::shared_ptr<PendingDialog<T>>)> show) {
  auto pending = std::make_shared<PendingDialog<T>>();
  pending->show = std::move(show);
  // Sleeping on the condition variable here would hang: this thread is the one that has to deliver
  // the user's response.
  if (g_main_context_is_owner(g_main_context_default())) {
    // Called on the main thread: keep the loop turning until the answer comes.
    pending->nested = g_main_loop_new(nullptr, FALSE);
    pending->show(pending);
    // An answer that arrived during show has already called quit, and a quit before the run starts
    // is lost. Running the loop then would wait with nothing left to end it.
    if (!pending->answer) g_main_loop_run(pending->nested);
    g_main_loop_unref(pending->nested);
    return std::move(*pending->answer);
  }
  using Holder = std::shared_ptr<PendingDialog<T>>;
  // The C callback can carry just a pointer, so a shared_ptr on the heap travels with it. The
  // destroy notify deletes that copy once the callback is done.
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        const auto& p = *static_cast<Holder*>(data);
        p->show(p);
        return G_SOURCE_REMOVE;
      },
      new Holder(pending), [](gpointer data) { delete static_cast<Holder*>(data); });
  std::unique_lock lock(pending->mu);
  // The predicate covers an answer that came before this wait began, as well as spurious wake-ups.
  pending->cv.wait(lock, [&] { return pending->answer.has_value(); });
  return std::move(*pending->answer);
}

// Connects `on_response` to the dialog's "response" signal, keeping `pending` alive until then.
template <class T>
void on_response(GtkWidget* dialog, std::shared_ptr<PendingDialog<T>> pending,
                 std::function<T(GtkWidget*, int)> answer_of) {
  // Owned by the signal connection, whose destroy notify deletes it.
  struct Slot {
    std::shared_ptr<PendingDialog<T>> pending;
    std::function<T(GtkWidget*, int)> answer_of;
  };
  g_signal_connect_data(
      dialog, "response",
      G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        auto* slot = static_cast<Slot*>(data);
        // The order matters: the answer may be read from the widget, so it is taken before the
        // widget is destroyed. `waiting` holds its own reference, so finish does not depend on the
        // slot.
        T answer = slot->answer_of(GTK_WIDGET(d), response);
        auto waiting = slot->pending;
        gtk_widget_destroy(GTK_WIDGET(d));  // frees the slot through its destroy notify
        waiting->finish(std::move(answer));
      }),
      new Slot{std::move(pending), std::move(answer_of)},
      [](gpointer data, GClosure*) { delete static_cast<Slot*>(data); }, GConnectFlags(0));
}

// Each extension is added in lower and upper case: "md" gives "*.md" and "*.MD". A mixed form such
// as "Md" gets no pattern of its own.
void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) {
      // Taken as it stands, because the code below would turn it into "*.*", which leaves out
      // names without a dot.
      if (ext == "*") {
        gtk_file_filter_add_pattern(filter, "*");
        continue;
      }
      gchar* lower = g_ascii_strdown(ext.c_str(), -1);
      gchar* upper = g_ascii_strup(ext.c_str(), -1);
      gtk_file_filter_add_pattern(filter, (std::string("*.") + lower).c_str());
      gtk_file_filter_add_pattern(filter, (std::string("*.") + upper).c_str());
      g_free(lower);
      g_free(upper);
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

// Info leaves the switch and gets the final return, as would a value outside the enumeration.
GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return GTK_MESSAGE_WARNING;
    case MessageKind::Error:
      return GTK_MESSAGE_ERROR;
    case MessageKind::Info:
      break;
  }
  return GTK_MESSAGE_INFO;
}

}  // namespace

std::optional<std::filesystem::path> GtkDialogBackend::save_file(const SaveDialogRequest& request) {
  using Answer = std::optional<std::filesystem::path>;
  return show_and_wait<Answer>([request](std::shared_ptr<PendingDialog<Answer>> pending) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(request.title.empty() ? "Save File" : request.title.c_str(),
                                                    nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    // The caller receives nothing but a path, so the question about replacing an existing file has
    // to be asked here, before the dialog answers.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_create_folders(chooser, TRUE);
    if (request.folder) gtk_file_chooser_set_current_folder(chooser, request.folder->c_str());
    // This fills in the name field as a suggestion, so the file need not exist yet.
    if (request.file_name) gtk_file_chooser_set_current_name(chooser, request.file_name->c_str());
    add_filters(chooser, request.filters);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    on_response<Answer>(dialog, std::move(pending), [](GtkWidget* d, int response) -> Answer {
      // Cancel and closing the window both end here, as no choice.
      if (response != GTK_RESPONSE_ACCEPT) return std::nullopt;
      // The returned string belongs to the caller, hence the g_free after the copy. A null name
      // counts as no choice.
      gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
      if (!name) return std::nullopt;
      std::filesystem::path path(name);
      g_free(name);
      return path;
    });
    gtk_widget_show_all(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
  });
}

bool GtkDialogBackend::ask_yes_no(const MessageDialogRequest& request) {
  return show_and_wait<bool>([request](std::shared_ptr<PendingDialog<bool>> pending) {
    // Not modal: a modal window without a parent grabs every window of the program, and the
    // main window must keep taking clicks and keys while the question waits for its answer.
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GtkDialogFlags(0), message_type(request.kind),
                                               GTK_BUTTONS_YES_NO, "%s", request.message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
    // Just the Yes button gives true; No and closing the window both give false.
    on_response<bool>(dialog, std::move(pending), [](GtkWidget*, int response) { return response == GTK_RESPONSE_YES; });
    gtk_widget_show_all(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
  });
}

}  // namespace keph::dialog
