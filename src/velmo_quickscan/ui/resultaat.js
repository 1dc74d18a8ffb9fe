/* ---------- scan, progress, result and report ---------- */

let scanLoopt = false;

async function startScan() {
  if (scanLoopt || !valideerStap(stapIndex("overzicht"))) return;
  const invoercontract = bouwInvoercontract();
  scanLoopt = true;
  zetBezig($("knop_verder"), true);
  zetVoortgangTerug();
  toonWizardBalken(false);
  toonScherm("schermVoortgang");
  focusKop("schermVoortgang");
  let antwoord;
  try {
    antwoord = await brug().core.invoke("voer_scan_uit_command", { invoer: { invoercontract } });
  } catch (fout) {
    const tekst = foutTekst(fout);
    if (tekst.includes("GEANNULEERD")) toonAfgebroken();
    else toonScanMislukt(tekst);
    return;
  } finally {
    scanLoopt = false;
    zetBezig($("knop_verder"), false);
  }
  const reden = redenOnbruikbaarAntwoord(antwoord);
  if (reden === null) toonResultaat(antwoord);
  else toonScanMislukt(reden);
}

// Back to step 7 as it was: the overview and the file name are not rebuilt.
function toonScanMislukt(tekst) {
  toonScherm("scherm" + stapIndex("overzicht"));
  toonWizardBalken(true);
  toonMelding("Scan mislukt: " + tekst, "fout");
  focusKop("scherm" + stapIndex("overzicht"));
}

// Why a scan reply cannot be shown as a result, or null when it can.
function redenOnbruikbaarAntwoord(antwoord) {
  const uitvoer = antwoord?.scorer_uitvoer;
  if (typeof uitvoer !== "object" || uitvoer === null) return "het antwoord bevat geen scoreresultaat";
  if (!Number.isFinite(uitvoer.compliance_percentage)) return "het antwoord bevat geen geldig compliancepercentage";
  if (typeof uitvoer.score_klasse !== "string") return "het antwoord bevat geen beoordeling";
  const aantallen = ["hoog", "midden", "laag"];
  if (!aantallen.every((k) => Number.isInteger(uitvoer[k]) && uitvoer[k] >= 0)) return "het antwoord bevat geen geldige risicoaantallen";
  return null;
}

function zetVoortgangTerug() {
  $("voortgang_tekst").textContent = "Regels worden gecontroleerd...";
  $("voortgang_teller").textContent = "Wachten op eerste regel...";
  $("voortgang_balk").style.width = "0%";
}

// Events without a usable payload are ignored.
function verwerkVoortgang(gebeurtenis) {
  const { verwerkt, totaal } = gebeurtenis?.payload ?? {};
  if (!Number.isFinite(verwerkt) || !Number.isFinite(totaal)) return;
  const procent = totaal > 0 ? (verwerkt / totaal) * 100 : 0;
  $("voortgang_teller").textContent = verwerkt + " / " + totaal + " regels verwerkt";
  $("voortgang_balk").style.width = procent + "%";
  $("voortgang_tekst").textContent = "Bezig met verwerken... (" + Math.round(procent) + "%)";
}

async function stopScan() {
  try {
    await brug().core.invoke("stop_scan");
  } catch (fout) {
    toonMelding("Scan stoppen mislukt: " + foutTekst(fout), "fout");
    return;
  }
  $("voortgang_tekst").textContent = "Scan wordt gestopt...";
}

function resultaatRij(label, waarde) {
  return el("div", { className: "rij" }, el("span", { className: "rij_label" }, label), el("span", { className: "rij_waarde" }, String(waarde)));
}

function toonResultaat(antwoord) {
  const uitvoer = antwoord.scorer_uitvoer;
  const percentage = uitvoer.compliance_percentage.toFixed(1) + "%";
  verbergMelding();
  toonScherm("schermResultaat");
  $("resultaat_inhoud").replaceChildren(
    el("div", { className: "accordeon" },
      el("div", { className: "acc_kop" }, el("span", {}, "Scanresultaat")),
      el("div", { className: "acc_inhoud" },
        resultaatRij("Compliance", percentage),
        resultaatRij("Beoordeling", uitvoer.score_klasse),
        resultaatRij("Hoog risico", uitvoer.hoog),
        resultaatRij("Midden risico", uitvoer.midden),
        resultaatRij("Laag risico", uitvoer.laag))),
    ...vergelijkingDeel(antwoord),
    ...openAntwoordenDeel(),
    ...aandachtspuntenDeel(antwoord),
    ...documentcontrolesDeel(antwoord));
  focusKop("schermResultaat");
  $("aankondiging").textContent = "Scan voltooid. Compliance " + percentage + ", beoordeling " + uitvoer.score_klasse + ".";
  naScan(antwoord);
}

// The asked questions answered "Weet ik niet": the scan read them as unanswered, the user
// should know which.
function openAntwoordenDeel() {
  const { verborgen } = leesAntwoorden();
  const open = [
    ...vragenVanStap("organisatie"), ...vragenVanStap("toegangsrechten"), ...vragenVanStap("organisatorisch"),
  ].filter((vraag) => !verborgen.has(vraag.id) && antwoordLabel(vraag, antwoorden[vraag.id]) === WEET_NIET_LABEL)
    .map((vraag) => vraag.label);
  dataopslagItems.forEach((item, i) => {
    for (const vraag of SYSTEEM_VRAGEN) {
      if (!verborgen.has(vraagSleutel(vraag, i)) && item[vraag.id] === WEET_NIET) {
        open.push(systeemKop(item, i + 1) + ": " + vraag.label);
      }
    }
  });
  if (open.length === 0) return [];
  return [resultaatLijst("Niet beantwoord (Weet ik niet)", ...open.map((label) => el("li", { className: "open_antwoord" }, label)))];
}

const AANDACHTSPUNT_VELDEN = ["id", "artikel", "titel", "toelichting", "aanbeveling"];
const DOCUMENTCONTROLE_VELDEN = ["document_type", "bestandsnaam", "bestandspad", "gewijzigd_op", "sha256", "rule_id", "status"];
const ONGELDIGE_LIJST = "het antwoord bevat geen geldige lijst";

// The list when it is an array of objects whose named fields are all text, otherwise null.
function tekstLijst(lijst, velden) {
  const geldig = Array.isArray(lijst)
    && lijst.every((x) => typeof x === "object" && x !== null && velden.every((veldNaam) => typeof x[veldNaam] === "string"));
  return geldig ? lijst : null;
}

function resultaatLijst(titel, ...items) {
  return el("section", { className: "resultaat_lijst" }, el("h3", {}, titel), el("ul", {}, ...items));
}

function resultaatWaarschuwing(tekst) {
  return el("div", { className: "waarschuwing_kader" }, tekst);
}

// Attention points below the score: absent or empty shows nothing, null shows why there are none.
function aandachtspuntenDeel(antwoord) {
  if (!("aandachtspunten" in antwoord)) return [];
  if (antwoord.aandachtspunten === null) {
    return [resultaatWaarschuwing("Aandachtspunten konden niet worden bepaald: " + foutTekst(antwoord.aandachtspunten_fout))];
  }
  const punten = tekstLijst(antwoord.aandachtspunten, AANDACHTSPUNT_VELDEN);
  if (punten === null) return [resultaatWaarschuwing("Aandachtspunten konden niet worden bepaald: " + ONGELDIGE_LIJST)];
  if (punten.length === 0) return [];
  return [resultaatLijst("Aandachtspunten", ...punten.map((punt) => el("li", { className: "aandachtspunt" },
    el("p", { className: "punt_kop" }, el("strong", {}, punt.artikel), " " + punt.titel),
    el("p", {}, punt.toelichting),
    el("p", {}, el("span", { className: "rij_label" }, "Aanbeveling: "), punt.aanbeveling))))];
}

// The documents the extended scan checked, with their modification time in local time.
function documentcontrolesDeel(antwoord) {
  if (!("documentcontroles" in antwoord)) return [];
  const controles = tekstLijst(antwoord.documentcontroles, DOCUMENTCONTROLE_VELDEN);
  if (controles === null) return [resultaatWaarschuwing("Gecontroleerde documenten konden niet worden getoond: " + ONGELDIGE_LIJST)];
  if (controles.length === 0) return [];
  const typeLabels = new Map(DOCUMENT_TYPES);
  return [resultaatLijst("Gecontroleerde documenten", ...controles.map((controle) => el("li", { className: "documentcontrole" },
    resultaatRij("Soort document", typeLabels.get(controle.document_type) ?? controle.document_type),
    resultaatRij("Bestandsnaam", controle.bestandsnaam),
    resultaatRij("Status", controle.status),
    ...(controle.sha256 === ""
      ? [resultaatRij("Bestand", "niet gevonden")]
      : [
        resultaatRij("Gewijzigd op", lokaleTijd(controle.gewijzigd_op)),
        // The 64 characters on a line of their own, wrapped inside the card on a narrow window.
        el("div", { className: "rij rij_gestapeld" },
          el("span", { className: "rij_label" }, "Vingerafdruk (SHA-256)"),
          el("code", { className: "rij_waarde vingerafdruk" }, controle.sha256)),
      ]))))];
}

// An RFC 3339 moment as DD-MM-JJJJ HH:MM:SS in local time; "onbekend" when there is none.
function lokaleTijd(tekst) {
  const moment = new Date(tekst);
  if (Number.isNaN(moment.getTime())) return "onbekend";
  return [moment.getDate(), moment.getMonth() + 1].map(tweeCijfers).join("-") + "-" + moment.getFullYear() + " "
    + [moment.getHours(), moment.getMinutes(), moment.getSeconds()].map(tweeCijfers).join(":");
}

function toonAfgebroken() {
  verbergMelding();
  toonScherm("schermResultaat");
  $("resultaat_inhoud").replaceChildren(
    el("div", { className: "waarschuwing_kader", role: "status" },
      "De scan is gestopt. Het gedeeltelijke resultaat wordt niet gebruikt voor een rapport. Ga terug naar stap 7 om opnieuw te starten, of sluit de applicatie."),
    el("button", {
      type: "button",
      className: "knop knop_secundair",
      onclick: () => { toonStap(stapIndex("overzicht")); toonWizardBalken(true); },
    }, "Terug naar overzicht"));
  focusKop("schermResultaat");
}

/* ---------- report ---------- */

async function genereerRapport() {
  const knop = $("knop_rapport");
  const invoer = {
    organisatie_naam: $("organisatie_naam").value,
    kvk_nummer: $("kvk_nummer").value,
    rapport_pad: $("rapport_bestandsnaam").textContent,
    scan_id: nieuwScanId(),
    scan_modus: scanModus,
  };
  zetBezig(knop, true);
  try {
    const pad = await brug().core.invoke("genereer_rapport_command", { invoer });
    if (typeof pad === "string") toonMelding("Rapport opgeslagen: " + pad, "waarschuwing");
    else toonMelding("Rapport genereren mislukt: het antwoord bevat geen pad maar " + foutTekst(pad), "fout");
  } catch (fout) {
    toonMelding("Rapport genereren mislukt: " + foutTekst(fout), "fout");
  } finally {
    zetBezig(knop, false);
  }
}

