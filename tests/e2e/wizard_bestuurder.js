// Test-only driver, appended after the page's own script by the end-to-end test: it walks the
// wizard through the page's real controls, in the real window with the real backend, and reports
// through the harness's "testuitslag" handler. "foto NAME" asks the runner for a screenshot.
(() => {
  const SCENARIO = __SCENARIO__;
  const FOTO_PAUZE_MS = 1200;
  const meld = (tekst) => window.webkit.messageHandlers.testuitslag.postMessage(tekst);
  const wacht = (ms) => new Promise((r) => setTimeout(r, ms));
  const el = (id) => document.getElementById(id);

  async function foto(naam) {
    window.scrollTo(0, 0);
    await wacht(300);
    meld("foto " + naam);
    await wacht(FOTO_PAUZE_MS);
  }
  async function tot(voorwaarde, wat) {
    for (let i = 0; i < 1200; i++) {
      if (voorwaarde()) return;
      await wacht(100);
    }
    throw new Error("wachten op " + wat + " duurde te lang");
  }
  const typ = (id, tekst) => {
    const veld = el(id);
    veld.value = tekst;
    veld.dispatchEvent(new Event("input", { bubbles: true }));
    veld.dispatchEvent(new Event("blur"));
  };
  const kies = (id, waarde) => {
    const lijst = el(id);
    lijst.value = waarde;
    lijst.dispatchEvent(new Event("change", { bubbles: true }));
  };
  const knop = (binnen, tekst) => [...binnen.querySelectorAll("button")].find((b) => b.textContent === tekst);
  const jaNee = (sleutel, waarde) => knop(document.querySelector(`[aria-labelledby="lbl_${sleutel}"]`), waarde ? "Ja" : "Nee").click();
  const verder = () => el("knop_verder").click();
  const verwachtScherm = (id) => { if (el(id).hidden) throw new Error(id + " staat niet open; melding: " + el("melding").textContent); };

  async function loop() {
    const s = SCENARIO;
    await foto("01_stap1");
    el("kaart_" + s.scan_modus).click();
    verder();
    verwachtScherm("scherm1");

    typ("organisatie_naam", s.organisatie.organisatie_naam);
    typ("kvk_nummer", s.organisatie.kvk_nummer);
    kies("sbi_code", s.organisatie.sbi_code);
    if (s.organisatie.sbi_code_handmatig_omschrijving) typ("sbi_code_handmatig_omschrijving", s.organisatie.sbi_code_handmatig_omschrijving);
    kies("aantal_medewerkers", s.organisatie.aantal_medewerkers);
    jaNee("verwerkingen_buiten_eer", s.organisatie.verwerkingen_buiten_eer);
    await foto("02_stap2");
    verder();
    verwachtScherm("scherm2");

    for (const [i, systeem] of s.dataopslag.entries()) {
      if (i > 0) knop(el("scherm2"), "+ Systeem toevoegen").click();
      const p = "ds" + i + "_";
      typ(p + "systeem_naam", systeem.systeem_naam);
      kies(p + "locatie_land", systeem.locatie_land);
      kies(p + "opslagtype", systeem.opslagtype);
      if (systeem.cloud_provider) kies(p + "cloud_provider", systeem.cloud_provider);
      typ(p + "verwerker_naam", systeem.verwerker_naam);
      if (systeem.verwerkersovereenkomst_aanwezig !== null) jaNee(p + "verwerkersovereenkomst_aanwezig", systeem.verwerkersovereenkomst_aanwezig);
      const kaart = el("dataopslag_items").children[i];
      for (const code of systeem.categorie_gegevens) {
        [...kaart.querySelectorAll(".chip")].find((c) => c.textContent === CATEGORIE_LABELS[code]).click();
      }
      kies(p + "bewaartermijn", systeem.bewaartermijn);
      if (systeem.encryptie_at_rest !== null) jaNee(p + "encryptie_at_rest", systeem.encryptie_at_rest);
      if (systeem.encryptie_in_transit !== null) jaNee(p + "encryptie_in_transit", systeem.encryptie_in_transit);
      kies(p + "verwerkingsgrondslag", systeem.verwerkingsgrondslag);
      if (systeem.toestemming_aantoonbaar !== null) jaNee(p + "toestemming_aantoonbaar", systeem.toestemming_aantoonbaar);
    }
    await foto("03_stap3");
    verder();
    verwachtScherm("scherm3");

    for (const [sleutel, waarde] of Object.entries(s.toegangsrechten)) {
      if (typeof waarde === "boolean") jaNee(sleutel, waarde);
      else kies(sleutel, waarde);
    }
    await foto("04_stap4");
    verder();
    verwachtScherm("scherm4");

    for (const [sleutel, waarde] of Object.entries(s.organisatorisch)) {
      if (typeof waarde === "boolean") jaNee(sleutel, waarde);
      else if (sleutel === "dpia_uitgevoerd_indien_nodig") kies(sleutel, waarde);
      else if (typeof waarde === "string") typ(sleutel, waarde);
    }
    await foto("05_stap5");
    verder();

    if (s.scan_modus !== "quick_scan") {
      verwachtScherm("scherm5");
      for (const [i, doc] of s.documenten.entries()) {
        knop(el("scherm5"), "+ Document toevoegen").click();
        kies("doc" + i + "_document_type", doc.document_type);
        typ("doc" + i + "_bestandsnaam", doc.bestandsnaam);
        typ("doc" + i + "_bestandspad", doc.bestandspad);
      }
      await foto("06_stap6");
      verder();
    }
    verwachtScherm("scherm6");
    typ("rapport_opslag_locatie", s.rapport_map);
    await foto("07_stap7");
    // The bridge is frozen, so the document is taken from the same builder the scan start uses.
    const contract = bouwInvoercontract();

    verder();
    verwachtScherm("schermVoortgang");
    meld("foto 08_voortgang");
    await tot(() => !el("schermResultaat").hidden || !el("scherm6").hidden, "het einde van de scan");
    await foto("09_resultaat");
    verwachtScherm("schermResultaat");
    // The score box only; lists of the scan reply may follow it.
    const rijen = [...el("resultaat_inhoud").firstElementChild.querySelectorAll(".rij")].map((r) => [...r.children].map((c) => c.textContent));

    knop(el("schermResultaat"), "Rapport genereren").click();
    await tot(() => !el("melding").hidden, "het antwoord op het rapport");
    await foto("10_rapport");
    meld("klaar " + JSON.stringify({
      rijen,
      melding: el("melding").textContent,
      contract,
      bestandsnaam: el("rapport_bestandsnaam").textContent,
    }));
  }

  loop().catch((fout) => meld("fout " + JSON.stringify(String(fout) + "\n" + (fout && fout.stack))));
})();
