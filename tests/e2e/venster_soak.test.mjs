// The real window soaked under Xvfb with the real backend: the wizard's whole road in the extended
// scan, then walk after walk through the choosers ("Bladeren…" for a document and for the report
// folder, answered by this runner), scrolling, scans and reports, with core dumps allowed and the
// process watched for a crash. The short form (two walks) runs in the test command; the long form
// is the same test with VELMO_SOAK_MINUTEN set (bench/venster_soak.sh).
// Environment: VELMO_TESTVENSTER, VELMO_UI_PAGE, VELMO_FIXTURES, VELMO_E2E_UIT; VELMO_SOAK_RONDES
// (walks, default 2) or VELMO_SOAK_MINUTEN (walks until then).
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, readdirSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { startXvfb, paginaMetBestuurders, draaiHarnas, wizardScenario } from "./venster.mjs";

const hier = dirname(fileURLToPath(import.meta.url));
const HARNAS = process.env.VELMO_TESTVENSTER;
const PAGINA = process.env.VELMO_UI_PAGE ?? join(hier, "../../build/ui/index.html");
const FIXTURES = process.env.VELMO_FIXTURES ?? join(hier, "../fixtures");
const MAP = resolve(process.env.VELMO_E2E_UIT ?? "wizard_e2e", "soak");
const MINUTEN = Number(process.env.VELMO_SOAK_MINUTEN ?? 0);
const RONDES = MINUTEN > 0 ? Infinity : Number(process.env.VELMO_SOAK_RONDES ?? 2);

// What the runner answers the choosers with, in turn, so every choice changes the answer.
const DOCUMENTEN = ["privacybeleid_2026.txt", "datalekprocedure.txt"].map((naam) => join(FIXTURES, "documenten", naam));
const RAPPORTMAPPEN = ["rapporten_b", "rapporten_a"].map((naam) => join(MAP, naam));

test("the window survives walks through the choosers, scrolling, scans and reports",
  { skip: !HARNAS && "VELMO_TESTVENSTER not set" }, async () => {
    rmSync(MAP, { recursive: true, force: true });
    for (const map of RAPPORTMAPPEN) mkdirSync(map, { recursive: true });
    const datum = new Date(Date.now() - 20 * 86400000).toISOString().slice(0, 10);
    const { invoer } = wizardScenario(FIXTURES, "contract_documenten.json", { registerDatum: datum, rapportMap: RAPPORTMAPPEN[1] });
    const wizard = readFileSync(join(hier, "wizard_bestuurder.js"), "utf8").replace("__SCENARIO__", () => JSON.stringify({ ...invoer, fotos: false }));
    const soak = readFileSync(join(hier, "soak_bestuurder.js"), "utf8")
      .replace("__SOAK__", () => JSON.stringify({ RONDES: Number.isFinite(RONDES) ? RONDES : 1e9, DUUR_MS: MINUTEN > 0 ? MINUTEN * 60000 : 1e9 }));
    const pagina = paginaMetBestuurders(PAGINA, MAP, wizard, soak);

    const begin = Date.now();
    const fouten = [];
    const keuzes = { "kiezer open": 0, "kiezer map": 0 };
    let telling = null;
    let klaar = false;
    const x = await startXvfb();
    let venster;
    try {
      const einde = await new Promise((ok, fout) => {
        const klok = setTimeout(() => fout(new Error("geen einde binnen de tijd; laatste ronde " + JSON.stringify(telling))),
          (MINUTEN * 60 + 240) * 1000);
        const harnas = draaiHarnas({
          harnas: HARNAS, pagina, scherm: x.scherm, map: MAP, kerndump: true,
          env: { VELMO_KEUZES_VIA_STDIN: "1" },
          bijFoutregel: (regel) => fouten.push(regel),
          bijRegel: (soort, data, v) => {
            const vraag = soort + " " + data;
            if (vraag === "kiezer open") v.stdin.write(DOCUMENTEN[keuzes[vraag]++ % 2] + "\n");
            else if (vraag === "kiezer map") v.stdin.write(RAPPORTMAPPEN[keuzes[vraag]++ % 2] + "\n");
            else if (soort === "ronde") telling = JSON.parse(data);
            else if (soort === "soak_klaar") { telling = JSON.parse(data); klaar = true; clearTimeout(klok); v.kill("SIGTERM"); }
            else if (soort === "fout") { clearTimeout(klok); fout(new Error(JSON.parse(data))); }
          },
        });
        venster = harnas.venster;
        harnas.einde.then((code) => { clearTimeout(klok); ok(code); });
      });
      const seconden = Math.round((Date.now() - begin) / 1000);
      const kernen = readdirSync(MAP).filter((naam) => /^core/.test(naam)).map((naam) => join(MAP, naam));
      const uitslag = { ...telling, keuzes, seconden, einde, kernen, vastgelopen: fouten.some((r) => r.includes("webproces vastgelopen")) };
      writeFileSync(join(MAP, "uitslag.json"), JSON.stringify(uitslag, null, 2) + "\n");
      console.log("soak: " + JSON.stringify(uitslag));

      assert.ok(klaar, "het venster stopte voor het einde (" + einde + ")\n" + fouten.slice(-20).join("\n"));
      assert.equal(einde, "SIGTERM", "the window ends only by the runner's SIGTERM");
      assert.equal(uitslag.vastgelopen, false, fouten.join("\n"));
      assert.deepEqual(kernen, []);
      if (Number.isFinite(RONDES)) assert.equal(telling.rondes, RONDES);
      assert.equal(telling.scans, telling.rondes + 1);
      assert.equal(telling.rapporten, telling.rondes + 1);
      assert.equal(keuzes["kiezer open"], telling.rondes);
      assert.equal(keuzes["kiezer map"], telling.rondes);
    } finally {
      venster?.kill("SIGKILL");
      x.proces.kill("SIGTERM");
    }
  });
