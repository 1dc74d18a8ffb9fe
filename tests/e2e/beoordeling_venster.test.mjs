// Keeping the assessment in the real window under Xvfb with the real backend, over five starts of
// the program sharing one data folder: the wizard is walked and saved (the chooser answered by
// the runner), closed with the question asked; opened again with every answer and the step;
// scanned twice with the comparison on screen, in the file and in the report read back with
// pdftotext; a second window beside a running one keeps a copy of its own; the copy in progress
// survives kill -9 and is offered at the next start. Apart: "Scan stoppen" on a scan hashing a
// huge sparse document.
// Environment: VELMO_TESTVENSTER, VELMO_UI_PAGE, VELMO_FIXTURES, VELMO_E2E_UIT.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync, readdirSync, mkdirSync, rmSync, existsSync, statSync } from "node:fs";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { volledigContract } from "../ui/contract_aanvullen.mjs";
import { startXvfb, paginaMetBestuurders, draaiHarnas } from "./venster.mjs";

const hier = dirname(fileURLToPath(import.meta.url));
const HARNAS = process.env.VELMO_TESTVENSTER;
const PAGINA = process.env.VELMO_UI_PAGE ?? join(hier, "../../build/ui/index.html");
const FIXTURES = process.env.VELMO_FIXTURES ?? join(hier, "../fixtures");
const UIT = resolve(process.env.VELMO_E2E_UIT ?? "wizard_e2e", "beoordeling");

const GEGEVENS = join(UIT, "gegevens");
// Every window keeps its own copy in progress, named by its process.
const KOPIEEN = join(GEGEVENS, "velmo-quickscan");
const kopieen = () => existsSync(KOPIEEN)
  ? readdirSync(KOPIEEN).filter((naam) => /^tussenstand-\d+\.json$/.test(naam)).map((naam) => join(KOPIEEN, naam))
  : [];
const BESTAND = join(UIT, "korenschoof.json");
const REGISTER = join(UIT, "register.xlsx");

// A finding as the screen and the report name it: its article and title, from the ruleset or the
// attention points.
const RESOURCES = join(hier, "../../resources");
const leesJson = (naam) => JSON.parse(readFileSync(join(RESOURCES, naam), "utf8"));
const NAMEN = new Map([
  ...leesJson("velmo_quickscan_ruleset_v1_0_7.json").regels.map((r) => [r.rule_id, r]),
  ...leesJson("velmo_quickscan_aandachtspunten_v1_0.json").aandachtspunten.map((p) => [p.id, p]),
]);
const naamVan = (id) => NAMEN.get(id).artikel + " " + NAMEN.get(id).titel;

// The wizard driver's whole road with the answers of a fixture contract.
function wizardScenario() {
  const c = volledigContract(JSON.parse(readFileSync(join(FIXTURES, "contract_midden.json"), "utf8")));
  const datum = new Date(Date.now() - 400 * 86400000).toISOString().slice(0, 10);
  return {
    scan_modus: c.metadata.scan_modus, organisatie: c.organisatie, dataopslag: c.dataopslag,
    toegangsrechten: c.toegangsrechten,
    organisatorisch: { ...c.organisatorisch, verwerkingsregister_laatst_bijgewerkt: datum },
    documenten: [], rapport_map: join(UIT, "rapporten"),
  };
}

// One start of the program in phase `fase`, its copy in progress in `gegevens`. `antwoorden` answers the harness's questions
// ("kiezer bewaar", "sluitvraag", ...) in order; `bij` handles the driver's reports. Resolves
// with every report by kind and the exit code.
async function start(scherm, fase, { antwoorden = {}, bij = () => {}, wizard = false, gegevens = GEGEVENS } = {}) {
  const map = join(UIT, fase);
  mkdirSync(map, { recursive: true });
  const bestuurders = [];
  if (wizard) bestuurders.push(readFileSync(join(hier, "wizard_bestuurder.js"), "utf8").replace("__SCENARIO__", () => JSON.stringify(wizardScenario())));
  bestuurders.push(readFileSync(join(hier, "beoordeling_bestuurder.js"), "utf8").replace("__FASE__", () => JSON.stringify(fase)));
  const pagina = paginaMetBestuurders(PAGINA, map, ...bestuurders);
  const meldingen = {};
  let venster;
  const fout = new Promise((_, weiger) => {
    const harnas = draaiHarnas({
      harnas: HARNAS, pagina, scherm, map, env: { XDG_DATA_HOME: gegevens, VELMO_KEUZES_VIA_STDIN: "1" },
      bijRegel: (soort, data, v) => {
        if (soort === "fout") weiger(new Error(JSON.parse(data)));
        (meldingen[soort] ??= []).push(data);
        const vraag = soort === "kiezer" ? soort + " " + data : soort;
        if (vraag in antwoorden) v.stdin.write(antwoorden[vraag].shift() + "\n");
        else if (soort !== "foto" && soort !== "klaar") bij(soort, data === "" ? null : JSON.parse(data), v);
      },
    });
    venster = harnas.venster;
    harnas.einde.then((code) => { meldingen.einde = code; });
  });
  const klok = new Promise((_, weiger) => setTimeout(() => weiger(new Error(fase + ": geen einde binnen 300 s")), 300000).unref());
  try {
    await Promise.race([new Promise((ok) => venster.on("exit", ok)), fout, klok]);
  } finally {
    venster.kill("SIGKILL");
  }
  return meldingen;
}

const json = (tekst) => JSON.parse(tekst);
const leesBestand = (pad) => JSON.parse(readFileSync(pad, "utf8"));

// One X server for every window of this file.
let x;
before(async () => { if (HARNAS) x = await startXvfb(); });
after(() => x?.proces.kill("SIGTERM"));

test("an assessment is saved, closed with the question, opened, scanned twice and its copy survives kill -9",
  { skip: !HARNAS && "VELMO_TESTVENSTER not set" }, async () => {
    rmSync(UIT, { recursive: true, force: true });
    mkdirSync(UIT, { recursive: true });
    // 1. The whole road, a hidden answer, Ctrl+S into the chosen file; an unsaved change; the
    // close question cancelled once, then answered with save.
    const een = await start(x.scherm, "opslaan", {
      wizard: true,
      antwoorden: { "kiezer bewaar": [BESTAND], sluitvraag: ["annuleren", "opslaan"] },
    });
    assert.equal(een.einde, 0);
    assert.equal(een.sluitvraag.length, 2);
    assert.deepEqual(een.nog_open, [""], "cancel keeps the window open");
    const bewaard = json(een.bewaard[0]);
    const gewijzigd = json(een.gewijzigd[0]);
    assert.equal(bewaard.naam, "korenschoof.json");
    assert.equal(bewaard.status.antwoorden.sbi_code_handmatig_omschrijving, "Kaasmakerij op Texel");
    assert.equal(bewaard.status.stap, "toegangsrechten");
    let bestand = leesBestand(BESTAND);
    assert.equal(bestand.formaat, "velmo-quickscan-beoordeling");
    assert.deepEqual(bestand.paginastatus, gewijzigd, "saved on closing, with the change");
    assert.equal(bestand.invoercontract.organisatie.organisatie_naam, gewijzigd.antwoorden.organisatie_naam);
    assert.equal(bestand.invoercontract.organisatie.sbi_code_handmatig_omschrijving, null, "hidden: sent unanswered");
    assert.notEqual(bestand.resultaat, null, "the wizard's scan came with it");
    assert.deepEqual(bestand.geschiedenis, []);
    assert.deepEqual(kopieen(), [], "a clean close leaves no copy");

    // 2. Open it again: every answer and the step; scan, change an answer, scan again.
    const twee = await start(x.scherm, "openen", { antwoorden: { "kiezer open": [BESTAND], "kiezer bewaar": [REGISTER] } });
    assert.equal(twee.einde, 0);
    assert.equal(twee.sluitvraag, undefined, "everything was saved");
    assert.equal(json(twee.start[0]).scherm, "scherm0", "no copy offered");
    const geopend = json(twee.geopend[0]);
    assert.deepEqual(geopend.status, gewijzigd);
    assert.equal(geopend.scherm, "scherm3");
    assert.equal(geopend.omschrijving, "Kaasmakerij op Texel");
    assert.equal(geopend.omschrijvingVerborgen, true);

    const eerste = bestand.resultaat;
    const scan1 = json(twee.scan1[0]);
    assert.ok(scan1, "the first scan of an opened assessment is compared with its result");
    const procent = (p) => (Math.round(p * 10) / 10).toFixed(1).replace(".", ",") + " %";
    assert.equal(scan1.rijen[0][1], procent(eerste.compliance_percentage) + " (" + eerste.score_klasse + ")");

    bestand = leesBestand(BESTAND);
    assert.equal(bestand.geschiedenis.length, 2);
    const ids = (lijst) => lijst.map((b) => b.rule_id ?? b);
    const vorige = new Set(bestand.geschiedenis[1].bevindingen);
    const nu = new Set(ids(bestand.resultaat.bevindingen));
    const opgelost = [...vorige].filter((id) => !nu.has(id)).sort();
    const nieuw = [...nu].filter((id) => !vorige.has(id)).sort();
    assert.ok(opgelost.length + nieuw.length > 0, "changing the MFA answer changes a finding");
    const scan2 = json(twee.scan2[0]);
    assert.deepEqual(scan2.lijsten[0] ?? [], opgelost.map(naamVan));
    assert.deepEqual(scan2.lijsten[1] ?? [], nieuw.map(naamVan));
    assert.equal(scan2.rijen[1][1], procent(bestand.resultaat.compliance_percentage) + " (" + bestand.resultaat.score_klasse + ")");
    assert.notEqual(bestand.paginastatus.antwoorden.mfa_verplicht, geopend.status.antwoorden.mfa_verplicht);

    const rapport = json(twee.rapport[0]).replace(/^Rapport opgeslagen: /, "");
    const pdf = execFileSync("pdftotext", ["-layout", rapport, "-"], { encoding: "utf8" });
    const sectie = pdf.slice(pdf.indexOf("Voortgang sinds de vorige scan"));
    assert.notEqual(pdf.indexOf("Voortgang sinds de vorige scan"), -1);
    for (const id of [...opgelost, ...nieuw]) {
      assert.ok(sectie.includes(NAMEN.get(id).artikel + " | " + NAMEN.get(id).titel), id + " by article and title in the report");
    }
    const tabel = sectie.slice(sectie.indexOf("Eerdere scans"));
    assert.equal(tabel.split("\n").filter((r) => /\d+,\d %/.test(r)).length, 2, tabel);

    // The register from the result screen, through the save chooser, read by a real reader.
    assert.equal(json(twee.register[0]), "Verwerkingsregister opgeslagen: register.xlsx. Vul de gele cellen nog aan.");
    const bladen = execFileSync("/usr/bin/python3", ["-c", "import openpyxl, sys; print('|'.join(openpyxl.load_workbook(sys.argv[1]).sheetnames))", REGISTER], { encoding: "utf8" });
    assert.equal(bladen.trim(), "Verwerkingen (art. 30 lid 1)");

    // 3. Typing in a window that stays open; a second window beside it keeps its own copy
    // and, closed without saving, removes only that; then kill -9 of the first.
    let getypt;
    const eersteGetypt = new Promise((ok) => { getypt = ok; });
    const drie = start(x.scherm, "typen", { bij: (soort, _, v) => { if (soort === "getypt") getypt(v); } });
    const eersteVenster = await Promise.race([eersteGetypt, drie.then(() => { throw new Error("typen: het venster stopte"); })]);
    const kopieVanEerste = join(KOPIEEN, `tussenstand-${eersteVenster.pid}.json`);
    const inhoud = readFileSync(kopieVanEerste, "utf8");
    const gewijzigdOp = statSync(kopieVanEerste).mtimeMs;
    assert.equal(json(inhoud).paginastatus.antwoorden.organisatie_naam, "Bakkerij Halverwege");
    let naastGetypt = null;
    const naast = await start(x.scherm, "naast", {
      antwoorden: { sluitvraag: ["weggooien"] },
      bij: (soort, _, v) => {
        if (soort !== "getypt") return;
        const eigen = join(KOPIEEN, `tussenstand-${v.pid}.json`);
        naastGetypt = {
          kopieen: kopieen().sort(), eerste: readFileSync(kopieVanEerste, "utf8"), eersteOp: statSync(kopieVanEerste).mtimeMs,
          eigen: existsSync(eigen) ? leesBestand(eigen).paginastatus.antwoorden.organisatie_naam : null,
        };
      },
    });
    assert.equal(naast.einde, 0);
    assert.deepEqual(json(naast.start[0]), { scherm: "scherm0", aanbod: false }, "a running window's copy is not offered");
    assert.ok(naastGetypt, "the second window typed");
    assert.equal(naastGetypt.eigen, "Tweede Venster", "the second window keeps a copy of its own");
    assert.equal(naastGetypt.kopieen.length, 2);
    assert.equal(naastGetypt.eerste, inhoud, "the second window's typing leaves the first's copy alone");
    assert.equal(naastGetypt.eersteOp, gewijzigdOp);
    assert.equal(naast.sluitvraag.length, 1);
    assert.deepEqual(kopieen(), [kopieVanEerste], "discarding in the second window removes only its own copy");
    assert.equal(readFileSync(kopieVanEerste, "utf8"), inhoud);
    eersteVenster.kill("SIGKILL");
    const gedood = await drie;
    assert.equal(gedood.einde, "SIGKILL");
    assert.deepEqual(kopieen(), [kopieVanEerste]);

    // 4. The next start offers it by organisation and time; going on restores it; discarding
    // on closing removes it.
    const vier = await start(x.scherm, "hervatten", { antwoorden: { sluitvraag: ["weggooien"] } });
    assert.equal(vier.einde, 0);
    const bewaardOp = new Date(gewijzigdOp);
    const uurMinuut = [bewaardOp.getHours(), bewaardOp.getMinutes()].map((n) => String(n).padStart(2, "0")).join(":");
    const aanbod = vier.aanbod.map(json);
    assert.equal(aanbod.length, 1);
    assert.equal(aanbod[0].kop, "Verder waar je was gebleven?");
    assert.match(aanbod[0].kopie, new RegExp(`^Antwoorden van Bakkerij Halverwege, bewaard op .*${bewaardOp.getFullYear()}.*${uurMinuut}\\.$`));
    assert.deepEqual(json(vier.hervat[0]), { naam: "Bakkerij Halverwege", scherm: "scherm1" });
    assert.equal(vier.sluitvraag.length, 1);
    assert.deepEqual(kopieen(), []);
    assert.deepEqual(leesBestand(BESTAND).paginastatus, bestand.paginastatus, "discarding leaves the file alone");
  });

test("Scan stoppen ends a scan hashing a 15 TB sparse document, and the window goes on",
  { skip: !HARNAS && "VELMO_TESTVENSTER not set" }, async (t) => {
    const map = join(UIT, "stoppen");
    rmSync(map, { recursive: true, force: true });
    mkdirSync(map, { recursive: true });
    const groot = join(map, "verwerkingsregister.txt");
    try {
      execFileSync("truncate", ["-s", "15T", groot], { stdio: "ignore" });
    } catch {
      t.skip("the file system refuses a 15 TB sparse file");
      return;
    }
    try {
      // An assessment as the command line writes it, handed to the user: its one document is the
      // sparse file.
      const c = volledigContract(JSON.parse(readFileSync(join(FIXTURES, "contract_documenten.json"), "utf8")));
      const document = { document_type: "verwerkingsregister", bestandsnaam: "verwerkingsregister.txt", bestandspad: groot };
      const invoercontract = { ...c, scan_configuratie: { ...c.scan_configuratie, deep_dive_documenten: [document] }, rapport_opslag_locatie: map };
      const bestand = join(map, "beoordeling.json");
      writeFileSync(bestand, JSON.stringify({ formaat: "velmo-quickscan-beoordeling", formaatversie: 1, invoercontract, resultaat: null, geschiedenis: [] }));

      const uitslag = await start(x.scherm, "stoppen", { gegevens: join(map, "gegevens"), antwoorden: { "kiezer open": [bestand] } });
      assert.equal(uitslag.einde, 0);
      const gestopt = json(uitslag.gestopt[0]);
      assert.equal(gestopt.bezig, true, "the scan was still running when stopped");
      assert.equal(gestopt.kop, "Scan gestopt");
      assert.ok(gestopt.ms < 10000, "the stop took " + gestopt.ms + " ms");
      t.diagnostic("stopped " + gestopt.ms + " ms after Scan stoppen");
      // Still usable: back to the answers, and a quick scan to its result.
      assert.deepEqual(json(uitslag.daarna[0]), { overzicht: "scherm6", kop: "Scan voltooid" });
    } finally {
      rmSync(groot, { force: true });
    }
  });
