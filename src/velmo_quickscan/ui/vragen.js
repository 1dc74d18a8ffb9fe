/* ---------- the question table ---------- */

// Every question of the wizard lives once in VRAGENTABEL (resources/velmo_quickscan_vragen.json,
// also built into the program): its step, label, control, options, contract field, when it is
// shown, whether it is required and what it sends unanswered. Controls, validation, the overview
// and the contract are all derived from it.
const STAPPEN = VRAGENTABEL.stappen.map((stap) => stap.naam);
// A question inside an accordion with a condition is asked only when that condition holds too
// (the program reads the table the same way, scan_engine_qs/vragentabel.cpp).
const VRAGEN = VRAGENTABEL.vragen.map((vraag) => {
  const accordeonToon = VRAGENTABEL.accordeons[vraag.accordeon]?.toon;
  if (!accordeonToon) return vraag;
  return { ...vraag, toon: vraag.toon ? { alle: [accordeonToon, vraag.toon] } : accordeonToon };
});
const SYSTEEM_VRAGEN = VRAGEN.filter((vraag) => vraag.reeks === "dataopslag");
const aantalStappen = STAPPEN.length;

// The stored answer "Weet ik niet": sent as unanswered, shown as such.
const WEET_NIET = "weet_niet";
const WEET_NIET_LABEL = "Weet ik niet";

// A result's status in the words the report uses too.
const STATUSWOORDEN = new Map(VRAGENTABEL.statussen);

function stapIndex(naam) { return STAPPEN.indexOf(naam); }
function stapTitel(naam) { return VRAGENTABEL.stappen[stapIndex(naam)].titel; }
function vragenVanStap(naam) { return VRAGEN.filter((vraag) => vraag.stap === naam && !vraag.reeks); }
function vraagMetId(id) { return VRAGEN.find((vraag) => vraag.id === id); }

const SECTOR_LABEL_HANDMATIG = "Niet in Nederland gevestigd (handmatig invoeren)";

// [code, label in the control, label in the overview] of a choice question.
function optiesVan(vraag) {
  if (vraag.opties_uit === "sectoren") {
    return [...SECTOREN.sectoren.map((s) => [s.code, s.code + " - " + s.naam, s.naam]),
      ["overig_handmatig", SECTOR_LABEL_HANDMATIG, SECTOREN.overig_handmatig]];
  }
  return vraag.opties.map(([code, label, kort]) => [code, label, kort ?? label]);
}

// What the control holds before the user answers.
function beginWaarde(vraag) {
  if (vraag.soort === "chips") return [];
  if (vraag.soort === "janee") return null;
  return "";
}

function isOnbeantwoord(waarde) {
  return waarde === null || waarde === "" || (Array.isArray(waarde) && waarde.length === 0);
}

// The answer as the contract carries it.
function verzondenWaarde(vraag, waarde) {
  if (waarde === WEET_NIET) return vraag.onbeantwoord;
  if (vraag.soort === "chips") return [...waarde];
  if (vraag.soort === "datum") return registerDatumVoorContract(waarde);
  if (isOnbeantwoord(waarde) && "onbeantwoord" in vraag) return vraag.onbeantwoord;
  return waarde;
}

// The answer as the user reads it back.
function antwoordLabel(vraag, waarde) {
  if (waarde === WEET_NIET) return WEET_NIET_LABEL;
  if (isOnbeantwoord(waarde)) return "Niet beantwoord";
  if (vraag.soort === "janee") return waarde ? "Ja" : "Nee";
  if (vraag.soort === "keuze" || vraag.soort === "chips") {
    const labels = new Map(optiesVan(vraag).map(([code, , kort]) => [code, kort]));
    return [waarde].flat().map((code) => labels.get(code) ?? code).join(", ");
  }
  return waarde;
}

// The DOM id of a question's control: its id, or "ds<index>_<id>" inside system card <index>.
function domIdVan(vraag, index) {
  return vraag.reeks ? "ds" + index + "_" + vraag.id : vraag.id;
}
