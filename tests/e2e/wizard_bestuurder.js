// Test-only driver, appended after the page's own script by the end-to-end test: it walks the
// wizard through the page's real controls, in the real window with the real backend, and reports
// through the harness's "testuitslag" handler. "foto NAME" asks the runner for a screenshot.
(() => {
  const SCENARIO = __SCENARIO__;
  const FOTO_PAUZE_MS = 1200;
  const { meld, wacht, el, tot } = window.bestuurderHulp;

  // A scenario with `fotos: false` walks without screenshots.
  async function foto(naam) {
    if (SCENARIO.fotos === false) return;
    window.scrollTo(0, 0);
    await wacht(300);
    meld("foto " + naam);
    await wacht(FOTO_PAUZE_MS);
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

  // Answers one question through its control, as the scenario's contract holds it; an unanswered
  // form on a shown question that offers "Weet ik niet" is given as "Weet ik niet".
  function beantwoord(vraag, domId, waarde) {
    const blok = el("vraag_" + domId);
    if (waarde === undefined || !blok || blok.hidden) return;
    const weetNiet = vraag.weet_ik_niet && (waarde === null || waarde === "");
    if (vraag.soort === "janee") {
      if (weetNiet) knop(blok, "Weet ik niet").click();
      else if (typeof waarde === "boolean") jaNee(domId, waarde);
    } else if (vraag.soort === "keuze") {
      if (weetNiet) kies(domId, "weet_niet");
      else if (waarde !== null) kies(domId, waarde);
    } else if (vraag.soort === "chips") {
      const labels = new Map(optiesVan(vraag).map(([code, label]) => [code, label]));
      for (const code of waarde) knop(blok, labels.get(code)).click();
    } else if (typeof waarde === "string") {
      typ(domId, waarde);
    }
  }

  // The questions of a step in table order, each read from the scenario by its contract field.
  function vulStap(stap, s) {
    for (const vraag of vragenVanStap(stap)) beantwoord(vraag, vraag.id, veldBestaat(s, vraag.veld) ? veldWaarde(s, vraag.veld) : undefined);
  }
  function veldBestaat(wortel, pad) {
    const sleutels = pad.split(".");
    const laatste = sleutels.pop();
    const ouder = sleutels.length ? veldWaarde(wortel, sleutels.join(".")) : wortel;
    return ouder !== null && typeof ouder === "object" && Object.hasOwn(ouder, laatste);
  }

  async function loop() {
    const s = SCENARIO;
    await foto("01_stap1");
    el("kaart_" + s.scan_modus).click();
    verder();
    verwachtScherm("scherm1");

    const antwoorden = { metadata: s.metadata ?? {}, organisatie: s.organisatie, toegangsrechten: s.toegangsrechten, organisatorisch: s.organisatorisch };
    vulStap("organisatie", antwoorden);
    await foto("02_stap2");
    verder();
    verwachtScherm("scherm2");

    for (const [i, systeem] of s.dataopslag.entries()) {
      if (i > 0) knop(el("scherm2"), "+ Systeem toevoegen").click();
      for (const vraag of SYSTEEM_VRAGEN) {
        beantwoord(vraag, domIdVan(vraag, i), Object.hasOwn(systeem, vraag.veld) ? systeem[vraag.veld] : undefined);
      }
    }
    await foto("03_stap3");
    verder();
    verwachtScherm("scherm3");

    vulStap("toegangsrechten", antwoorden);
    await foto("04_stap4");
    verder();
    verwachtScherm("scherm4");

    vulStap("organisatorisch", antwoorden);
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
    // The report folder is judged by the backend before the scan starts.
    await tot(() => el("scherm6").hidden, "de start van de scan");
    if (!el("schermVoortgang").hidden) meld("foto 08_voortgang");
    await tot(() => !el("schermResultaat").hidden || !el("scherm6").hidden, "het einde van de scan");
    await foto("09_resultaat");
    verwachtScherm("schermResultaat");
    // The score box only; lists of the scan reply may follow it.
    const rijen = [...el("resultaat_inhoud").firstElementChild.querySelectorAll(".rij")].map((r) => [...r.children].map((c) => c.textContent));

    // The findings per level: heading and, per finding, its rule id and link texts.
    const bevindingen = [...el("resultaat_inhoud").querySelectorAll(".bevindingen h4")].map((h4) => [h4.textContent,
      [...h4.nextElementSibling.children].map((li) => [li.dataset.ruleId, [...li.querySelectorAll(".wijzig button")].map((b) => b.textContent)])]);
    const opOrde = el("resultaat_inhoud").querySelector(".op_orde summary")?.textContent ?? null;

    knop(el("schermResultaat"), "Rapport genereren").click();
    await tot(() => !el("melding").hidden, "het antwoord op het rapport");
    await foto("10_rapport");
    const melding = el("melding").textContent;
    const bestandsnaam = el("rapport_bestandsnaam").textContent;

    // The way back from the first finding that names a system's question, else the first link.
    const links = [...el("resultaat_inhoud").querySelectorAll(".bevinding .wijzig button")];
    const link = links.find((b) => b.textContent.startsWith("Wijzig antwoord (")) ?? links[0];
    let terug = null;
    if (link) {
      const ruleId = link.closest(".bevinding").dataset.ruleId;
      link.click();
      await foto("11_wijzig_antwoord");
      terug = {
        ruleId,
        link: link.textContent,
        scherm: [...document.querySelectorAll(".scherm")].find((x) => !x.hidden)?.id,
        blok: document.activeElement.closest(".veld")?.id ?? null,
      };
    }
    // A driver appended after this one goes on from here.
    document.body.dataset.wizardKlaar = "ja";
    meld("klaar " + JSON.stringify({ rijen, bevindingen, opOrde, terug, melding, contract, bestandsnaam }));
  }

  loop().catch((fout) => meld("fout " + JSON.stringify(String(fout) + "\n" + (fout && fout.stack))));
})();
