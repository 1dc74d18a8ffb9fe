// Test-only driver for keeping the assessment in the real window, appended after the page's own
// script (and in the first phase after the wizard driver): one phase per start of the program.
// Reports through the harness's "testuitslag" handler; "sluit" asks the harness to close the
// window as the window manager would.
(() => {
  const FASE = __FASE__;
  const { meld, wacht, el, tot } = window.bestuurderHulp;
  const typ = (id, tekst) => {
    el(id).value = tekst;
    el(id).dispatchEvent(new Event("input", { bubbles: true }));
  };
  const kies = (id, waarde) => {
    el(id).value = waarde;
    el(id).dispatchEvent(new Event("change", { bubbles: true }));
  };
  const scherm = () => [...document.querySelectorAll(".scherm")].find((s) => !s.hidden)?.id;
  const vergelijking = () => {
    const deel = el("vergelijking");
    if (!deel) return null;
    return {
      rijen: [...deel.querySelectorAll(".rij")].map((r) => [...r.children].map((c) => c.textContent)),
      lijsten: [...deel.querySelectorAll(".vergelijking_lijst")].map((l) => [...l.querySelectorAll("li")].map((li) => li.textContent)),
    };
  };
  async function naarOverzichtEnScan() {
    for (let i = 0; i < 8 && STAPPEN[huidigeStap] !== "overzicht"; i++) el("knop_verder").click();
    if (STAPPEN[huidigeStap] !== "overzicht") throw new Error("overzicht niet bereikt: " + el("melding").textContent);
    // An earlier message ("Beoordeling opgeslagen") is no answer to this scan.
    verbergMelding();
    el("knop_verder").click();
    await tot(() => !el("schermResultaat").hidden || !el("melding").hidden && el("schermVoortgang").hidden, "het einde van de scan");
    if (el("schermResultaat").hidden) throw new Error("scan mislukt: " + el("melding").textContent);
    // The page state follows the result into the file; a save still under way would answer
    // into the next step.
    await tot(() => !heeftWijzigingen() && !bestandsactieLoopt, "het bijwerken van het bestand");
  }

  const fasen = {
    // After the wizard driver's whole road: a hidden answer, save with Ctrl+S, an unsaved
    // change, and closing: cancelled once, then saved.
    async opslaan() {
      await tot(() => document.body.dataset.wizardKlaar === "ja", "het einde van de wizard");
      gaNaarVraag("organisatie", "sbi_code");
      const sbi = el("sbi_code").value;
      kies("sbi_code", "overig_handmatig");
      typ("sbi_code_handmatig_omschrijving", "Kaasmakerij op Texel");
      kies("sbi_code", sbi);
      toonStap("toegangsrechten");
      document.dispatchEvent(new KeyboardEvent("keydown", { key: "s", ctrlKey: true, bubbles: true }));
      await tot(() => el("beoordeling_naam").textContent !== "", "de bestandsnaam");
      meld("bewaard " + JSON.stringify({ naam: el("beoordeling_naam").textContent, status: paginastatus() }));
      typ("organisatie_naam", el("organisatie_naam").value + " Noord");
      meld("gewijzigd " + JSON.stringify(paginastatus()));
      meld("sluit");
      await wacht(2000);
      meld("nog_open");
      meld("sluit");
    },
    // A new start: open the file, scan, change an answer, scan again, write the report and save
    // the register.
    async openen() {
      await wacht(1500);
      meld("start " + JSON.stringify({ scherm: scherm() }));
      el("knop_openen").click();
      await tot(() => el("beoordeling_naam").textContent !== "", "de geopende beoordeling");
      meld("geopend " + JSON.stringify({
        status: paginastatus(), scherm: scherm(), naam: el("beoordeling_naam").textContent,
        omschrijving: el("sbi_code_handmatig_omschrijving").value,
        omschrijvingVerborgen: el("vraag_sbi_code_handmatig_omschrijving").hidden,
      }));
      await naarOverzichtEnScan();
      meld("scan1 " + JSON.stringify(vergelijking()));
      gaNaarVraag("toegangsrechten", "mfa_verplicht");
      const mfa = antwoorden.mfa_verplicht;
      [...document.querySelectorAll('[aria-labelledby="lbl_mfa_verplicht"] button')].find((b) => b.textContent === (mfa === true ? "Nee" : "Ja")).click();
      await naarOverzichtEnScan();
      meld("scan2 " + JSON.stringify(vergelijking()));
      el("knop_rapport").click();
      await tot(() => el("melding").textContent.startsWith("Rapport"), "het rapport");
      meld("rapport " + JSON.stringify(el("melding").textContent));
      el("knop_register").click();
      await tot(() => el("melding").textContent.startsWith("Verwerkingsregister"), "het register");
      meld("register " + JSON.stringify(el("melding").textContent));
      meld("sluit");
    },
    // Typing on step 2; the runner kills the program once the copy has had its second.
    async typen() {
      await wacht(1000);
      el("kaart_quick_scan").click();
      el("knop_verder").click();
      typ("organisatie_naam", "Bakkerij Halverwege");
      await wacht(2500);
      meld("getypt");
    },
    // A second window while the first one runs: nothing is offered; typing here, then closing.
    async naast() {
      await wacht(1500);
      meld("start " + JSON.stringify({ scherm: scherm(), aanbod: !el("schermHervatten").hidden }));
      el("kaart_quick_scan").click();
      el("knop_verder").click();
      typ("organisatie_naam", "Tweede Venster");
      await wacht(1500);
      meld("getypt");
      meld("sluit");
    },
    // An assessment file whose document is a huge sparse file: its scan is stopped while the
    // document is hashed; a quick scan of the same answers runs afterwards.
    async stoppen() {
      await wacht(1000);
      el("knop_openen").click();
      await tot(() => el("beoordeling_naam").textContent !== "", "de geopende beoordeling");
      verbergMelding();
      el("knop_verder").click();
      await tot(() => !el("schermVoortgang").hidden, "de voortgang");
      await wacht(1000);
      const bezig = !el("schermVoortgang").hidden;
      el("knop_stoppen").click();
      const begin = performance.now();
      await tot(() => el("schermVoortgang").hidden, "het einde van de gestopte scan");
      meld("gestopt " + JSON.stringify({ bezig, ms: Math.round(performance.now() - begin), kop: el("resultaat_kop").textContent }));
      el("knop_antwoorden_wijzigen").click();
      const overzicht = scherm();
      toonStap("type_scan");
      el("kaart_quick_scan").click();
      await naarOverzichtEnScan();
      meld("daarna " + JSON.stringify({ overzicht, kop: el("resultaat_kop").textContent }));
      meld("sluit");
    },
    async hervatten() {
      await tot(() => !el("schermHervatten").hidden, "het aanbod om verder te gaan");
      meld("aanbod " + JSON.stringify({
        kop: el("schermHervatten").querySelector("h2").textContent, kopie: el("hervatten_kopie").textContent,
      }));
      el("knop_hervatten").click();
      await tot(() => el("schermHervatten").hidden, "het herstel");
      meld("hervat " + JSON.stringify({ naam: antwoorden.organisatie_naam, scherm: scherm() }));
      meld("sluit");
    },
  };
  fasen[FASE]().catch((fout) => meld("fout " + JSON.stringify(String(fout) + "\n" + (fout && fout.stack))));
})();
