// Test-only soak driver, appended after the wizard driver: once that walk has ended on the result,
// it walks again and again the way the window once crashed: back to the documents, a document
// chosen with "Bladeren…", the report folder chosen on the overview, the page scrolled, a scan and
// a report. Every other walk scrolls the overview for longer than the ten seconds after which the
// window's JavaScript context for messages is released. Reports "ronde {...}" after each walk and
// "soak_klaar {...}" at the end.
(() => {
  const { RONDES, DUUR_MS } = __SOAK__;
  const LANG_SCROLLEN_MS = 11000;
  const KORT_SCROLLEN_MS = 1000;
  const { meld, wacht, el, tot } = window.bestuurderHulp;
  const knop = (binnen, tekst) => [...binnen.querySelectorAll("button")].find((b) => b.textContent === tekst);
  const zichtbaar = (id) => !el(id).hidden;
  const naarStap = async (naam) => {
    document.querySelectorAll("#stap_stippen .stip_knop")[stapIndex(naam)].click();
    await tot(() => zichtbaar("scherm" + stapIndex(naam)), "stap " + naam);
  };

  // Down, to a heading or field in the middle, and up again, a frame apart, for `ms`.
  async function scroll(ms) {
    const doelen = [...document.querySelectorAll(".scherm:not([hidden]) :is(h2, h3, .veld, li)")];
    const einde = Date.now() + ms;
    for (let i = 0; Date.now() < einde; i++) {
      window.scrollTo(0, document.documentElement.scrollHeight);
      await wacht(40);
      doelen[i % Math.max(doelen.length, 1)]?.scrollIntoView({ block: "center" });
      await wacht(40);
      window.scrollTo(0, 0);
      await wacht(40);
    }
  }

  // Clicks `knop` and waits until `waarde()` differs from before: the runner answers every chooser
  // with another path than the last.
  async function kiesVia(knopEl, waarde, wat) {
    const voor = waarde();
    knopEl.click();
    await tot(() => waarde() !== voor, wat);
  }

  async function ronde(nummer, telling) {
    el("knop_antwoorden_wijzigen").click();
    await naarStap("documenten");
    await kiesVia(knop(el("scherm5"), "Bladeren…"), () => el("doc0_bestandspad").value, "het gekozen document");
    await scroll(KORT_SCROLLEN_MS);
    await naarStap("overzicht");
    await kiesVia(el("knop_bladeren"), () => el("rapport_opslag_locatie").value, "de gekozen rapportmap");
    await scroll(nummer % 2 === 1 ? LANG_SCROLLEN_MS : KORT_SCROLLEN_MS);

    el("knop_verder").click();
    await tot(() => el("scherm6").hidden, "de start van de scan");
    await tot(() => zichtbaar("schermResultaat") || zichtbaar("scherm6"), "het einde van de scan");
    if (!zichtbaar("schermResultaat")) throw new Error("scan niet voltooid: " + el("melding").textContent);
    telling.scans++;
    await scroll(KORT_SCROLLEN_MS);

    const melding = el("melding").textContent;
    el("knop_rapport").click();
    await tot(() => el("melding").textContent !== melding && el("melding").textContent.startsWith("Rapport "), "het rapport");
    if (!el("melding").textContent.startsWith("Rapport opgeslagen: ")) throw new Error(el("melding").textContent);
    telling.rapporten++;
  }

  async function loop() {
    await tot(() => document.body.dataset.wizardKlaar === "ja", "de eerste rit");
    // The wizard driver's walk counts too.
    const telling = { rondes: 0, scans: 1, rapporten: 1 };
    const einde = Date.now() + DUUR_MS;
    while (telling.rondes < RONDES && Date.now() < einde) {
      await ronde(telling.rondes + 1, telling);
      telling.rondes++;
      meld("ronde " + JSON.stringify(telling));
    }
    meld("soak_klaar " + JSON.stringify(telling));
  }

  loop().catch((fout) => meld("fout " + JSON.stringify(String(fout) + "\n" + (fout && fout.stack))));
})();
