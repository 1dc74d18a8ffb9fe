/* ---------- keeping the assessment: save, open, the copy in progress, closing ---------- */

// The answers as last saved, opened or started with; null until the page has started.
let laatstBewaard = null;
let tussenstandKlok = null;
// The copy is small and written on its own thread: every change is kept as soon as the event's
// own handlers have run.
const TUSSENSTAND_WACHT_MS = 0;

// The page's own state: every answer, hidden ones included, and the current step.
function paginastatus() {
  return {
    stap: STAPPEN[huidigeStap],
    scan_modus: scanModus,
    antwoorden: structuredClone(antwoorden),
    dataopslag: structuredClone(dataopslagItems),
    documenten: structuredClone(documentItems),
    rapport_opslag_locatie: $("rapport_opslag_locatie").value,
  };
}

// Moving between steps changes nothing that needs saving.
function antwoordenTekst(status) {
  const { stap, ...rest } = status;
  return JSON.stringify(rest);
}

function markeerBewaard() { laatstBewaard = antwoordenTekst(paginastatus()); }

function heeftWijzigingen() {
  return laatstBewaard !== null && antwoordenTekst(paginastatus()) !== laatstBewaard;
}

// Saving is no scan: the contract's scan id does not use up the one the next scan gets.
function teBewaren() {
  const idMoment = laatsteIdMoment;
  const invoercontract = bouwInvoercontract();
  laatsteIdMoment = idMoment;
  return { paginastatus: paginastatus(), invoercontract };
}

// Asked by the window when it closes: null when nothing is unsaved, else what to save.
function onbewaardeStaat() { return heeftWijzigingen() ? teBewaren() : null; }

function toonBeoordelingNaam(naam) {
  $("beoordeling_naam").textContent = typeof naam === "string" ? naam : "";
}

/* restoring */

const isTekst = (w) => typeof w === "string";
const isTekstLijst = (w) => Array.isArray(w) && w.every(isTekst);

// Whether a stored answer fits the question's control; anything else starts unanswered.
function pastBij(vraag, waarde) {
  if (vraag.soort === "janee") return waarde === null || typeof waarde === "boolean" || waarde === WEET_NIET;
  if (vraag.soort === "chips") return isTekstLijst(waarde);
  return isTekst(waarde);
}

function antwoordenUit(vragen, bron) {
  const bronObject = bron !== null && typeof bron === "object" && !Array.isArray(bron) ? bron : {};
  return Object.fromEntries(vragen.map((vraag) => {
    const waarde = bronObject[vraag.id];
    return [vraag.id, pastBij(vraag, waarde) ? structuredClone(waarde) : beginWaarde(vraag)];
  }));
}

function documentenUit(lijst) {
  if (!Array.isArray(lijst)) return [];
  return lijst.filter((d) => d !== null && typeof d === "object").map((d) => ({
    document_type: isTekst(d.document_type) ? d.document_type : "",
    bestandsnaam: isTekst(d.bestandsnaam) ? d.bestandsnaam : "",
    bestandspad: isTekst(d.bestandspad) ? d.bestandspad : "",
  }));
}

const SCAN_MODI = ["quick_scan", "quick_scan_met_documentcontrole"];

// The page state from a saved one; fields that do not fit start blank.
function statusUitPagina(status) {
  const systemen = Array.isArray(status.dataopslag) ? status.dataopslag : [];
  return {
    stap: STAPPEN.includes(status.stap) ? status.stap : STAPPEN[0],
    scan_modus: SCAN_MODI.includes(status.scan_modus) ? status.scan_modus : null,
    antwoorden: antwoordenUit(VRAGEN.filter((v) => !v.reeks), status.antwoorden),
    dataopslag: systemen.map((item) => antwoordenUit(SYSTEEM_VRAGEN, item)),
    documenten: documentenUit(status.documenten),
    rapport_opslag_locatie: isTekst(status.rapport_opslag_locatie) ? status.rapport_opslag_locatie : "",
  };
}

// An answer as the contract carries it, back in the control's form.
function antwoordUitContract(vraag, waarde) {
  if (vraag.soort === "datum" && isTekst(waarde)) return waarde.slice(0, 10);
  if (waarde === null && vraag.weet_ik_niet) return beginWaarde(vraag);
  return waarde;
}

// A file without page state (written by the command line): the answers from the contract
// through the question table's fields.
function statusUitContract(contract) {
  const metVelden = (vragen, bron) => Object.fromEntries(vragen.map((vraag) => [vraag.id, antwoordUitContract(vraag, veldWaarde(bron, vraag.veld))]));
  const systemen = Array.isArray(contract.dataopslag) ? contract.dataopslag : [];
  return statusUitPagina({
    stap: "overzicht",
    scan_modus: veldWaarde(contract, "scan_configuratie.scan_modus") ?? veldWaarde(contract, "metadata.scan_modus"),
    antwoorden: metVelden(VRAGEN.filter((v) => !v.reeks), contract),
    dataopslag: systemen.map((item) => metVelden(SYSTEEM_VRAGEN, item)),
    documenten: veldWaarde(contract, "scan_configuratie.deep_dive_documenten"),
    rapport_opslag_locatie: contract.rapport_opslag_locatie,
  });
}

function isObject(w) { return w !== null && typeof w === "object" && !Array.isArray(w); }

// Puts a page state on screen: every answer, the systems, documents, report folder and step.
function zetPaginastatus(status) {
  Object.assign(antwoorden, status.antwoorden);
  dataopslagItems.splice(0, dataopslagItems.length, ...(status.dataopslag.length ? status.dataopslag : [leegSysteem()]));
  documentItems.splice(0, documentItems.length, ...status.documenten);
  kiesScanModus(status.scan_modus);
  $("rapport_opslag_locatie").value = status.rapport_opslag_locatie;
  if (status.rapport_opslag_locatie === "") $("rapport_bestandsnaam").textContent = RAPPORTNAAM_NOG_NIET_GEKOZEN;
  else updateRapportBestandsnaam(status.rapport_opslag_locatie);
  bouwVragen();
  renderDataopslagItems();
  renderDocumentItems();
  toonWizardBalken(true);
  zetLaatsteResultaat(null);
  verstBezochteStap = 0;
  toonStap(status.stap);
}

// Puts a stored assessment on screen from its page state, else from its contract; every check is
// done before anything changes.
function herstelBeoordeling(antwoord) {
  if (isObject(antwoord) && isObject(antwoord.paginastatus)) zetPaginastatus(statusUitPagina(antwoord.paginastatus));
  else if (isObject(antwoord) && isObject(antwoord.invoercontract)) zetPaginastatus(statusUitContract(antwoord.invoercontract));
  else throw new Error("het antwoord bevat geen beoordeling");
}

/* the menu */

let bestandsactieLoopt = false;

// One file action at a time, and none while a scan runs.
async function bestandsactie(actie) {
  if (bestandsactieLoopt || scanLoopt) return;
  bestandsactieLoopt = true;
  try {
    await actie();
  } finally {
    bestandsactieLoopt = false;
  }
}

async function slaBeoordelingOp(opslaanAls) {
  const staat = teBewaren();
  let antwoord;
  try {
    antwoord = await brug().core.invoke(COMMANDS.bewaar_beoordeling, { invoer: { ...staat, opslaan_als: opslaanAls } });
  } catch (fout) {
    toonMelding(metVoorvoegsel("Beoordeling opslaan mislukt: ", fout), "fout");
    return;
  }
  if (antwoord === null) return;
  laatstBewaard = antwoordenTekst(staat.paginastatus);
  toonBeoordelingNaam(antwoord?.naam);
  toonMelding("Beoordeling opgeslagen: " + (antwoord?.naam ?? ""), "gelukt");
  verwijderTussenstandNaBewaren();
}

const BEOORDELING_OPENEN_MISLUKT = "Beoordeling openen mislukt: ";

async function openBeoordeling() {
  let antwoord;
  try {
    antwoord = await brug().core.invoke(COMMANDS.open_beoordeling);
  } catch (fout) {
    toonMelding(metVoorvoegsel(BEOORDELING_OPENEN_MISLUKT, fout), "fout");
    return;
  }
  if (antwoord === null) return;
  try {
    herstelBeoordeling(antwoord);
  } catch (fout) {
    toonMelding(metVoorvoegsel(BEOORDELING_OPENEN_MISLUKT, fout), "fout");
    return;
  }
  markeerBewaard();
  toonBeoordelingNaam(antwoord.naam);
  // The file's last scan, when it keeps enough to show it.
  if (redenOnbruikbaarAntwoord(antwoord.resultaat) === null && isTekst(antwoord.resultaat.datum)) {
    zetLaatsteResultaat({ antwoord: antwoord.resultaat, openVragen: openVragen(), bewaard: true });
    toonMelding("Deze beoordeling heeft een eerder resultaat: „Laatste resultaat” laat het zien, een nieuwe scan ook de voortgang.", "waarschuwing");
  } else if (antwoord.heeft_resultaat) {
    toonMelding("Deze beoordeling heeft een eerder resultaat; een nieuwe scan laat de voortgang zien.", "waarschuwing");
  }
}

// A blank assessment without a file, for "Nieuwe scan": call it once the answers are blank, which
// it takes as saved.
async function nieuweBeoordeling() {
  try {
    await brug().core.invoke(COMMANDS.nieuwe_beoordeling);
  } catch (fout) {
    toonMelding("Nieuwe beoordeling mislukt: " + foutTekst(fout), "fout");
    return;
  }
  toonBeoordelingNaam("");
  markeerBewaard();
}

/* the copy in progress */

// The state the copy holds, so an event that changed nothing writes nothing.
let laatsteKopie = null;

async function bewaarTussenstand() {
  clearTimeout(tussenstandKlok);
  tussenstandKlok = null;
  if (!heeftWijzigingen()) return;
  const staat = teBewaren();
  const tekst = JSON.stringify(staat.paginastatus);
  if (tekst === laatsteKopie) return;
  laatsteKopie = tekst;
  try {
    await brug().core.invoke(COMMANDS.bewaar_tussenstand, { invoer: staat });
    zetTussenstandFout(null);
  } catch (fout) {
    laatsteKopie = null;
    zetTussenstandFout("Je werk wordt niet tussentijds bewaard: " + foutTekst(fout) +
      ". Stopt het programma onverwacht, dan zijn je antwoorden weg; sla je beoordeling op.");
  }
}

// A copy that cannot be written is told once and stays in the header, over every step, until
// one is written again.
function zetTussenstandFout(tekst) {
  const melding = $("tussenstand_fout");
  if (tekst === null) {
    melding.hidden = true;
    melding.textContent = "";
  } else if (melding.hidden) {
    melding.textContent = tekst;
    melding.hidden = false;
  }
}

function planTussenstand() {
  if (laatstBewaard === null) return;
  clearTimeout(tussenstandKlok);
  tussenstandKlok = setTimeout(bewaarTussenstand, TUSSENSTAND_WACHT_MS);
}

// Once saved, the file holds everything the copy did.
function verwijderTussenstandNaBewaren() {
  clearTimeout(tussenstandKlok);
  tussenstandKlok = null;
}

// Whose answers they are and when they were kept, so a user can tell one copy from another.
function kopieOmschrijving(kopie) {
  const organisatie = typeof kopie.organisatie === "string" && kopie.organisatie.trim() !== ""
    ? kopie.organisatie : "een organisatie zonder naam";
  const moment = new Date(kopie.bewaard_op);
  const wanneer = Number.isNaN(moment.getTime()) ? ""
    : ", bewaard op " + moment.toLocaleString("nl-NL", { dateStyle: "long", timeStyle: "short" });
  return "Antwoorden van " + organisatie + wanneer + ".";
}

// At start: the copy of an assessment that was not closed cleanly, offered to go on with.
async function biedTussenstandAan() {
  let kopie = null;
  try {
    kopie = await brug().core.invoke(COMMANDS.lees_tussenstand);
  } catch (fout) {
    console.error("tussenstand: " + foutTekst(fout));
  }
  if (!isObject(kopie)) return;
  $("hervatten_kopie").textContent = kopieOmschrijving(kopie);
  toonWizardBalken(false);
  toonScherm("schermHervatten");
  focusKop("schermHervatten");
  const keuze = await new Promise((kies) => {
    $("knop_hervatten").onclick = () => kies(true);
    $("knop_opnieuw").onclick = () => kies(false);
  });
  if (keuze) {
    try {
      herstelBeoordeling(kopie);
      return;
    } catch (fout) {
      toonMelding("Verder gaan mislukt: " + foutTekst(fout), "fout");
    }
  }
  await nieuweBeoordeling();
  toonWizardBalken(true);
  toonStap(0);
}

function koppelBeoordeling() {
  $("knop_openen").addEventListener("click", () => bestandsactie(openBeoordeling));
  $("knop_opslaan").addEventListener("click", () => bestandsactie(() => slaBeoordelingOp(false)));
  $("knop_opslaan_als").addEventListener("click", () => bestandsactie(() => slaBeoordelingOp(true)));
  document.addEventListener("keydown", (e) => {
    if (!e.ctrlKey || e.altKey || e.repeat) return;
    const toets = e.key.toLowerCase();
    if (toets === "s") { e.preventDefault(); bestandsactie(() => slaBeoordelingOp(e.shiftKey)); }
    if (toets === "o" && !e.shiftKey) { e.preventDefault(); bestandsactie(openBeoordeling); }
  });
  for (const soort of ["input", "change", "click"]) document.addEventListener(soort, planTussenstand, true);
}

/* after a scan */

function uitslagTekst(uitslag) {
  return uitslag.conformiteit_tekst + " (" + uitslag.score_klasse + ")";
}

function isUitslag(u) {
  return isObject(u) && isTekst(u.conformiteit_tekst) && isTekst(u.score_klasse) && isTekst(u.datum);
}

// Score and class then and now, and the findings resolved and new by article and title (the id
// only for a finding neither scan can name).
function vergelijkingDeel(antwoord) {
  const v = antwoord?.vergelijking;
  if (v === undefined) return [];
  const geldig = isObject(v) && isUitslag(v.vorige) && isUitslag(v.huidige) && isTekstLijst(v.opgelost)
    && isTekstLijst(v.nieuw) && isObject(v.namen);
  if (!geldig) return [resultaatWaarschuwing("De vergelijking met de vorige scan kon niet worden getoond.")];
  const regel = (id) => {
    const naam = isObject(v.namen[id]) ? v.namen[id] : {};
    const artikel = isTekst(naam.artikel) ? naam.artikel : "";
    const titel = isTekst(naam.titel) ? naam.titel : "";
    return artikel === "" && titel === ""
      ? el("li", { className: "bevinding" }, id)
      : el("li", { className: "bevinding" }, el("strong", {}, artikel), " " + titel);
  };
  const lijst = (titel, ids, leeg) => el("div", { className: "vergelijking_lijst" }, el("h4", {}, titel),
    ids.length ? el("ul", {}, ...ids.map(regel)) : el("p", {}, leeg));
  return [el("section", { className: "resultaat_lijst", id: "vergelijking" },
    el("h3", {}, "Voortgang sinds de vorige scan"),
    resultaatRij("Vorige scan (" + lokaleTijd(v.vorige.datum) + ")", uitslagTekst(v.vorige)),
    resultaatRij("Deze scan", uitslagTekst(v.huidige)),
    lijst("Opgelost", v.opgelost, "Geen bevindingen opgelost."),
    lijst("Nieuw", v.nieuw, "Geen nieuwe bevindingen."))];
}

// The scan wrote its result into the assessment's file; the page's own state follows, so the
// file holds what is on screen.
async function naScan(antwoord) {
  if (isTekst(antwoord?.beoordeling_fout)) {
    toonMelding("De beoordeling kon niet worden bijgewerkt: " + antwoord.beoordeling_fout, "fout");
  } else if (isTekst(antwoord?.beoordeling_bestand)) {
    await bestandsactie(() => slaBeoordelingOp(false));
  }
}
