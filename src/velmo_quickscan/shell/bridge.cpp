/*
 * Carries calls from the page to the program and answers and events back. An injected script gives
 * the page its bridge object and adds a per-instance key to each message; the native side checks
 * the page's address and that key, then hands the call to the command or dialog callback. Each
 * call waits in open_ under its own number until beantwoord replies and removes it, so answers may
 * come later and in any order. Answers and events are expected on the main thread.
 */
#include "velmo_quickscan/shell/bridge.hpp"

#include <sys/random.h>

#include <array>
#include <memory>
#include <utility>

#include "util/hex.hpp"
#include "util/strikte_json.hpp"
#include "velmo_quickscan/commands/command_tabel.hpp"
#include "velmo_quickscan/shell/main_thread.hpp"
#include "velmo_quickscan/shell/page.hpp"

namespace velmo_quickscan::shell {

namespace {

// The same name stands in the injected script and in the signal detail in the constructor; all
// three must change together or messages no longer arrive.
constexpr const char* kanaal_naam = "velmo_bridge";
// Used both for a foreign address and for a missing or wrong key, so the two refusals read the
// same.
constexpr std::string_view niet_eigen_pagina = "aanroep geweigerd: niet van de eigen pagina";

// Runs before the page's own script. The key lives only in this closure: a message without it
// did not come from this script in our top frame. Every built-in it uses is taken now, and the
// message is built on an object without prototype, so nothing the page replaces or adds later
// (JSON.stringify, Object.assign, a toJSON or setter on Object.prototype) ever sees the key.
constexpr std::string_view bridge_script = R"JS((() => {
  'use strict';
  const sleutel = '@SLEUTEL@';
  const kanaal = window.webkit.messageHandlers.velmo_bridge;
  const verstuur = kanaal.postMessage.bind(kanaal);
  const naarTekst = JSON.stringify;
  const leesTekst = JSON.parse;
  const heeftEigen = Object.hasOwn;
  const zonderPrototype = Object.create.bind(null, null);
  const alsTekst = String;
  const weiger = Promise.reject.bind(Promise);
  const nieuwBericht = (soort) => {
    const bericht = zonderPrototype();
    bericht.sleutel = sleutel;
    bericht.soort = soort;
    return bericht;
  };
  // A call's arguments follow its message on a line of their own, so the window's thread reads
  // only the short message and hands the arguments on unread.
  const vraag = (bericht, args) => {
    let tekst;
    try {
      tekst = naarTekst(bericht);
      if (args !== undefined) tekst += '\n' + naarTekst(args === undefined ? null : args);
    } catch (e) {
      return weiger(alsTekst(e));
    }
    return verstuur(tekst).then((antwoord) => {
      const uitkomst = leesTekst(antwoord);
      if (heeftEigen(uitkomst, 'fout')) throw uitkomst.fout;
      return uitkomst.ok;
    });
  };
  const luisteraars = new Map();
  const bridge = {
    core: Object.freeze({
      invoke: (cmd, args) => {
        const bericht = nieuwBericht('invoke');
        bericht.cmd = cmd;
        return vraag(bericht, args === undefined ? null : args);
      },
    }),
    event: Object.freeze({
      listen: (naam, handler) => {
        if (!luisteraars.has(naam)) luisteraars.set(naam, new Set());
        const eigen = (e) => handler(e);
        luisteraars.get(naam).add(eigen);
        return Promise.resolve(() => luisteraars.get(naam).delete(eigen));
      },
    }),
    dialog: Object.freeze({
      open: (opties) => {
        const bericht = nieuwBericht('dialog');
        bericht.opties = opties === undefined ? null : opties;
        return vraag(bericht);
      },
    }),
  };
  Object.defineProperty(bridge, '__zend', {
    value: (events) => {
      for (const [naam, payload] of events) {
        for (const handler of [...(luisteraars.get(naam) || [])]) {
          try { handler({ event: naam, payload }); } catch (e) { console.error(e); }
        }
      }
    },
  });
  Object.defineProperty(window, '__BRIDGE__', { value: Object.freeze(bridge) });
})();)JS";

// getrandom may deliver fewer bytes than asked or fail when interrupted, so the loop adds only
// what arrived and asks for the rest. The 16 bytes become 32 hexadecimal characters, which need no
// escaping inside the script's quotes.
std::string nieuwe_sleutel() {
    std::array<unsigned char, 16> bytes{};
    std::size_t gevuld = 0;
    while (gevuld < bytes.size()) {
        const auto n = getrandom(bytes.data() + gevuld, bytes.size() - gevuld, 0);
        if (n > 0) gevuld += static_cast<std::size_t>(n);
    }
    return util::naar_hex(bytes);
}

template <class Json>
std::string naar_json_tekst(const Json& waarde) {
    // Invalid UTF-8 in a value must not abort the answer.
    return waarde.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// Holds its own reference to the content manager, so the destructor can still disconnect from it.
Bridge::Bridge(WebKitUserContentManager* inhoud, CommandAanroep command, DialoogAanvraag dialoog)
    : inhoud_{WEBKIT_USER_CONTENT_MANAGER(g_object_ref(inhoud))},
      sleutel_{nieuwe_sleutel()},
      command_{std::move(command)},
      dialoog_{std::move(dialoog)} {
    std::string script{bridge_script};
    // The 9 is the length of the marker @SLEUTEL@. Only the first occurrence is replaced, so the
    // script must contain the marker once.
    script.replace(script.find("@SLEUTEL@"), 9, sleutel_);
    const std::string toegestaan = pagina_patroon();
    // WebKit reads this list up to the null pointer. It limits the script, and with it the key, to
    // addresses that match the page's pattern.
    const gchar* const toegestaan_lijst[] = {toegestaan.c_str(), nullptr};
    const GEigendom<WebKitUserScript, webkit_user_script_unref> gebruikersscript{
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, toegestaan_lijst,
                               nullptr)};
    webkit_user_content_manager_add_script(inhoud_.get(), gebruikersscript.get());

    // Connected before the channel is registered, so no message can arrive without a handler.
    g_signal_connect(inhoud_.get(), "script-message-with-reply-received::velmo_bridge",
                     G_CALLBACK(&Bridge::bij_bericht), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(inhoud_.get(),
                                                                           kanaal_naam, nullptr);
}

// The signal carries a raw pointer to this object; left connected, a later message would call into
// a destroyed bridge.
Bridge::~Bridge() {
    g_signal_handlers_disconnect_by_data(inhoud_.get(), this);
}

// Stores the reply and its script context before any work is done, because the answer may come
// long after this handler returns. The TRUE at the end tells WebKit that the reply will be handled
// here.
gboolean Bridge::bij_bericht(WebKitUserContentManager*, JSCValue* waarde,
                             WebKitScriptMessageReply* antwoord, gpointer zelf) {
    auto* bridge = static_cast<Bridge*>(zelf);
    const auto id = bridge->volgende_id_++;
    using Reply = decltype(OpenAntwoord::antwoord);
    bridge->open_.emplace(
        id, OpenAntwoord{
                Reply{webkit_script_message_reply_ref(antwoord)},
                GObjectRef<JSCContext>{JSC_CONTEXT(g_object_ref(jsc_value_get_context(waarde)))}});
    zonder_uitzondering("de bridge", [&] {
        try {
            std::string tekst;
            // Any other type leaves the text empty, which verwerk then refuses as invalid JSON.
            if (jsc_value_is_string(waarde)) {
                const GTekst inhoud{jsc_value_to_string(waarde)};
                tekst = inhoud.get();
            }
            // The callback holds only the number, not the reply, so answering twice is harmless:
            // the second lookup finds nothing.
            bridge->verwerk(tekst,
                            [bridge, id](Antwoord uitkomst) { bridge->beantwoord(id, uitkomst); });
        } catch (const std::exception& fout) {
            // Answers only if nobody did yet: the page's promise must not wait for ever.
            bridge->beantwoord(id, std::unexpected(std::string{"interne fout: "} + fout.what()));
        }
    });
    return TRUE;
}

// Checks in a fixed order: the page's address, the bounded parse, the key, and only then the kind
// of message. Nothing reaches command_ or dialoog_ before the key has matched, and each refusal is
// itself an answer, so the page's promise is rejected instead of left waiting.
void Bridge::verwerk(const std::string& tekst, Beantwoorder beantwoord) {
    if (view_ == nullptr || !is_eigen_pagina(webkit_web_view_get_uri(view_))) {
        beantwoord(std::unexpected(std::string{niet_eigen_pagina}));
        return;
    }
    // A call's arguments, if any, follow on the second line (JSON text holds no line break).
    const auto regeleinde = tekst.find('\n');
    // For a message line followed by {"a":1}, args becomes {"a":1} as plain text. It is not parsed
    // here; the receiver of the command gets it unread.
    std::string args =
        regeleinde == std::string::npos ? std::string{} : tekst.substr(regeleinde + 1);
    // The limit holds while reading, before anything copies or walks the value.
    const auto hersteld =
        util::vervang_losse_surrogaten(std::string_view{tekst}.substr(0, regeleinde));
    auto gelezen = util::lees_strikte_json(hersteld, max_nesting + 1);
    if (!gelezen) {
        // The strict reader also refuses valid JSON, for instance when it is nested too deeply.
        // Asking accept separates the two, so only a real syntax error is reported as invalid
        // JSON.
        const bool syntax = !nlohmann::json::accept(hersteld);
        beantwoord(std::unexpected(
            "aanroep geweigerd: " +
            (syntax ? "bericht is geen geldige JSON: " + gelezen.error() : gelezen.error())));
        return;
    }
    auto& bericht = *gelezen;
    // Gives null for a missing field and also when the message is not an object, so a message such
    // as [1] fails at the key check.
    const auto veld = [&bericht](const char* naam) -> nlohmann::json* {
        if (!bericht.is_object()) return nullptr;
        const auto gevonden = bericht.find(naam);
        return gevonden == bericht.end() ? nullptr : &*gevonden;
    };
    const auto* sleutel = veld("sleutel");
    if (sleutel == nullptr || !sleutel->is_string() ||
        sleutel->get_ref<const std::string&>() != sleutel_) {
        beantwoord(std::unexpected(std::string{niet_eigen_pagina}));
        return;
    }
    const auto* soort = veld("soort");
    // Moves the value out of the message, so a field can be fetched this way only once; a missing
    // field becomes JSON null.
    const auto waarde_van = [&veld](const char* naam) {
        auto* waarde = veld(naam);
        return waarde == nullptr ? nlohmann::json{} : std::move(*waarde);
    };
    if (soort != nullptr && *soort == "dialog") {
        dialoog_(waarde_van("opties"), std::move(beantwoord));
        return;
    }
    if (soort == nullptr || *soort != "invoke") {
        beantwoord(std::unexpected("aanroep geweigerd: onbekende soort bericht"));
        return;
    }
    const auto* cmd = veld("cmd");
    // A cmd that is not a string is passed on as its JSON text, so 7 becomes "7" and a missing one
    // "null".
    const std::string naam = cmd == nullptr     ? "null"
                             : cmd->is_string() ? cmd->get<std::string>()
                                                : naar_json_tekst(*cmd);
    // Covers a message without a second line: its own args field is used, or "null" if it has
    // none. The injected script's invoke does send that line, with null when the page gave no
    // arguments.
    if (regeleinde == std::string::npos) args = naar_json_tekst(waarde_van("args"));
    command_(naam, std::move(args), std::move(beantwoord));
}

// Replies in the form the script unpacks: {"ok": value} resolves the promise, {"fout": text}
// rejects it. Erasing the entry afterwards releases the reply and the context and makes any later
// answer for this number a no-op.
void Bridge::beantwoord(std::uint64_t id, const Antwoord& uitkomst) {
    verwacht_hoofdthread("het antwoord van de bridge");
    const auto gevonden = open_.find(id);
    if (gevonden == open_.end()) return;
    const auto omslag = uitkomst ? nlohmann::ordered_json{{"ok", *uitkomst}}
                                 : nlohmann::ordered_json{{"fout", uitkomst.error()}};
    const GObjectRef<JSCValue> waarde{
        jsc_value_new_string(gevonden->second.context.get(), naar_json_tekst(omslag).c_str())};
    webkit_script_message_reply_return_value(gevonden->second.antwoord.get(), waarde.get());
    open_.erase(gevonden);
}

void Bridge::zend_events(const std::vector<Event>& events) {
    verwacht_hoofdthread("een event naar de pagina");
    // Events are dropped, not kept for later, while no view is set or another page is shown.
    if (view_ == nullptr || !is_eigen_pagina(webkit_web_view_get_uri(view_))) return;
    auto lijst = nlohmann::ordered_json::array();
    // Each event becomes a pair, so one named "klaar" with payload 3 is sent as [["klaar",3]],
    // which __zend unpacks in the same order.
    for (const auto& event : events) lijst.push_back({event.naam, event.payload});
    const auto script = "window.__BRIDGE__.__zend(" + naar_json_tekst(lijst) + ");";
    // Without a callback nothing waits for the script or learns how it ended.
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace velmo_quickscan::shell
