#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "velmo_quickscan/shell/glib_eigendom.hpp"

namespace velmo_quickscan::shell {

// What the page receives for one call: resolve with the JSON value or reject with the text.
using Antwoord = std::expected<nlohmann::ordered_json, std::string>;
// Answers one call. Call it on the main thread, at most once; copies may live on any thread.
using Beantwoorder = std::function<void(Antwoord)>;
// The arguments come as the page's JSON text, unread: the command reads them where it runs.
using CommandAanroep = std::function<void(const std::string& naam, std::string args, Beantwoorder)>;
using DialoogAanvraag = std::function<void(const nlohmann::json& opties, Beantwoorder)>;

struct Event {
    std::string naam;
    nlohmann::ordered_json payload;
};

// The page's `__BRIDGE__`: a user script in the top frame of our own page and one message
// handler with replies. Calls are answered later through a table of pending replies, so a
// scan can answer from its worker via the main thread.
class Bridge {
  public:
    Bridge(WebKitUserContentManager* inhoud, CommandAanroep command, DialoogAanvraag dialoog);
    ~Bridge();
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // The web view whose main frame must show our page for a call to be accepted.
    void koppel(WebKitWebView* view) { view_ = view; }

    // Calls the page's listeners for each event in order with {payload}, in one script run.
    // Main thread only (checked).
    void zend_events(const std::vector<Event>& events);

  private:
    static gboolean bij_bericht(WebKitUserContentManager*, JSCValue* waarde,
                                WebKitScriptMessageReply* antwoord, gpointer zelf);
    void verwerk(const std::string& tekst, Beantwoorder beantwoord);
    void beantwoord(std::uint64_t id, const Antwoord& uitkomst);

    // A call waiting for its answer. The answer is made in the context WebKit made the call's
    // message in, held until then: the window starts no JavaScript engine of its own (which cost
    // start-up time and memory), and no value outlives the context it belongs to.
    struct OpenAntwoord {
        GEigendom<WebKitScriptMessageReply, webkit_script_message_reply_unref> antwoord;
        GObjectRef<JSCContext> context;
    };

    GObjectRef<WebKitUserContentManager> inhoud_;
    WebKitWebView* view_{nullptr};
    std::string sleutel_;
    CommandAanroep command_;
    DialoogAanvraag dialoog_;
    std::uint64_t volgende_id_{0};
    std::unordered_map<std::uint64_t, OpenAntwoord> open_;
};

}  // namespace velmo_quickscan::shell
