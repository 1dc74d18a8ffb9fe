// Test-only helpers of the window drivers, appended before them: reporting to the harness's
// "testuitslag" handler, waiting, and waiting for a condition.
window.bestuurderHulp = Object.freeze({
  meld: (tekst) => window.webkit.messageHandlers.testuitslag.postMessage(tekst),
  wacht: (ms) => new Promise((r) => setTimeout(r, ms)),
  el: (id) => document.getElementById(id),
  async tot(voorwaarde, wat) {
    for (let i = 0; i < 1200; i++) {
      if (voorwaarde()) return;
      await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error("wachten op " + wat + " duurde te lang");
  },
});
