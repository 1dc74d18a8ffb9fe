// The whole road in the real window under Xvfb with the real backend: the wizard is walked with
// the answers of a fixture contract, the scan runs, the result shows the engine's figures and the
// report is written and read back. A screenshot of every step and screen is saved.
// Environment: VELMO_TESTVENSTER (the window test harness), VELMO_UI_PAGE, VELMO_FIXTURES,
// VELMO_E2E_UIT (folder for screenshots and reports).
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, mkdirSync, rmSync, existsSync } from "node:fs";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { startXvfb, paginaMetBestuurders, draaiHarnas, wizardScenario } from "./venster.mjs";

const hier = dirname(fileURLToPath(import.meta.url));
const HARNAS = process.env.VELMO_TESTVENSTER;
const PAGINA = process.env.VELMO_UI_PAGE ?? join(hier, "../../build/ui/index.html");
const FIXTURES = process.env.VELMO_FIXTURES ?? join(hier, "../fixtures");
const UIT = resolve(process.env.VELMO_E2E_UIT ?? "wizard_e2e");

// A calendar date as the user types it: `dagenGeleden` days before today, in UTC.
function datumGeleden(dagenGeleden) {
  return new Date(Date.now() - dagenGeleden * 86400000).toISOString().slice(0, 10);
}

// Runs the harness with the page plus the driver and answers its screenshot requests.
async function rijDoor(naam, invoer) {
  const map = join(UIT, naam);
  rmSync(map, { recursive: true, force: true });
  mkdirSync(map, { recursive: true });
  const bestuurder = readFileSync(join(hier, "wizard_bestuurder.js"), "utf8").replace("__SCENARIO__", () => JSON.stringify(invoer));
  const paginaBestand = paginaMetBestuurders(PAGINA, map, bestuurder);

  const x = await startXvfb();
  let venster;
  try {
    return await new Promise((ok, fout) => {
      const klok = setTimeout(() => fout(new Error("geen einde binnen 240 s")), 240000);
      const harnas = draaiHarnas({
        harnas: HARNAS, pagina: paginaBestand, scherm: x.scherm, map,
        bijRegel: (soort, data) => {
          if (soort === "klaar") { clearTimeout(klok); ok(JSON.parse(data)); }
          else if (soort === "fout") { clearTimeout(klok); fout(new Error(JSON.parse(data))); }
        },
      });
      venster = harnas.venster;
      harnas.einde.then((code) => fout(new Error("het venster stopte met " + code)));
    });
  } finally {
    venster?.kill("SIGTERM");
    x.proces.kill("SIGTERM");
  }
}

function leesPdf(pad) {
  const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync("pdfinfo", [pad], { encoding: "utf8" }))[1]);
  const tekst = execFileSync("pdftotext", ["-layout", pad, "-"], { encoding: "utf8" });
  return { pages, tekst };
}

const ritten = [
  ["quick_scan", "contract_midden.json", datumGeleden(400), "Oranje"],
  ["quick_scan_met_documentcontrole", "contract_documenten.json", datumGeleden(20), "Groen"],
];

for (const [naam, fixture, registerDatum, klasse] of ritten) {
  test(`the whole road in the real window: ${naam}`, { skip: !HARNAS && "VELMO_TESTVENSTER not set" }, async () => {
    const rapportMap = join(UIT, naam, "rapporten");
    const { invoer, verwachtContract } = wizardScenario(FIXTURES, fixture, { registerDatum, rapportMap });
    const uitslag = await rijDoor(naam, invoer);

    for (const [sleutel, waarde] of Object.entries(verwachtContract)) assert.deepEqual(uitslag.contract[sleutel], waarde, sleutel);
    assert.equal(uitslag.contract.metadata.scan_modus, invoer.scan_modus);

    // The report is written from the stored scan, so its figures are the engine's.
    assert.equal(uitslag.melding, "Rapport opgeslagen: " + uitslag.bestandsnaam);
    const naamDeel = invoer.organisatie.organisatie_naam.replace(/[^A-Za-z0-9_-]+/g, "_").replace(/^_+|_+$/g, "");
    assert.match(uitslag.bestandsnaam, new RegExp("^" + rapportMap + "/velmo_quickscan_" + naamDeel + "_\\d{8}_\\d{6}\\.pdf$"));
    assert.ok(existsSync(uitslag.bestandsnaam));
    const pdf = leesPdf(uitslag.bestandsnaam);
    assert.ok(pdf.pages >= 4, "pages: " + pdf.pages);
    const uitPdf = (label) => new RegExp(label + ":\\s*([\\d.,]+)").exec(pdf.tekst)?.[1];
    const getoond = Object.fromEntries(uitslag.rijen);
    assert.deepEqual(Object.keys(getoond), ["Conformiteit", "Beoordeling", "Hoog risico", "Midden risico", "Laag risico"]);
    // One percentage format on the screen and in the report.
    assert.match(getoond.Conformiteit, /^\d{1,3},\d %$/);
    assert.equal(getoond.Conformiteit, uitPdf("Conformiteit") + " %");
    for (const rij of ["Hoog risico", "Midden risico", "Laag risico"]) assert.equal(getoond[rij], uitPdf(rij), rij);
    // The findings list holds as many findings per level as the score counts.
    const perNiveau = Object.fromEntries(uitslag.bevindingen.map(([kop, lijst]) => [kop.replace(/ \(\d+\)$/, ""), lijst]));
    for (const rij of ["Hoog risico", "Midden risico", "Laag risico"]) {
      assert.equal(String(perNiveau[rij]?.length ?? 0), getoond[rij], rij);
    }
    assert.match(uitslag.opOrde, /^Op orde \(\d+\)$/);
    // One link followed back: the question's step open with the focus on its control. The
    // quick scan's findings include a system's answer; the document rules have no question.
    const metLink = uitslag.bevindingen.some(([, lijst]) => lijst.some(([, links]) => links.length > 0));
    assert.equal(metLink, naam === "quick_scan", JSON.stringify(uitslag.bevindingen));
    assert.equal(uitslag.terug !== null, metLink);
    if (uitslag.terug) {
      assert.match(uitslag.terug.scherm, /^scherm[1-4]$/);
      const systeem = /\(Systeem (\d+)/.exec(uitslag.terug.link);
      assert.ok(systeem, JSON.stringify(uitslag.terug));
      assert.ok((uitslag.terug.blok ?? "").startsWith(`vraag_ds${systeem[1] - 1}_`), JSON.stringify(uitslag.terug));
    }
    assert.equal(getoond.Beoordeling, klasse);
    for (const tekst of [invoer.organisatie.organisatie_naam]) assert.ok(pdf.tekst.includes(tekst), "report lacks " + tekst);
  });
}
