// The real window under Xvfb for the node tests: an X server of its own, the window test harness
// on a page with test drivers appended, its report lines handled as they come.
import { spawn, execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { createInterface } from "node:readline";
import assert from "node:assert/strict";
import { volledigContract } from "../ui/contract_aanvullen.mjs";

export function startXvfb() {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1200x800x24", "-nolisten", "tcp"], { stdio: ["ignore", "ignore", "inherit", "pipe"] });
  return new Promise((ok, fout) => {
    let tekst = "";
    xvfb.stdio[3].on("data", (d) => {
      tekst += d;
      if (tekst.includes("\n")) ok({ proces: xvfb, scherm: ":" + tekst.trim() });
    });
    xvfb.on("exit", (code) => fout(new Error("Xvfb stopte met " + code)));
  });
}

const BESTUURDER_HULP = readFileSync(new URL("./bestuurder_hulp.js", import.meta.url), "utf8");

// The page with the drivers' helpers and the given scripts appended after its own, written into
// `map`; gives its path.
export function paginaMetBestuurders(pagina, map, ...eigenBestuurders) {
  const bestuurders = [BESTUURDER_HULP, ...eigenBestuurders];
  const scripts = bestuurders.map((b) => "<script>\n" + b + "\n</script>\n").join("");
  const html = readFileSync(pagina, "utf8").replace("</body>", () => scripts + "</body>");
  for (const b of bestuurders) assert.notEqual(html.indexOf(b), -1);
  const pad = join(map, "pagina.html");
  writeFileSync(pad, html);
  return pad;
}

// The wizard driver's scenario from a fixture contract: its answers with the register dated
// `registerDatum` (JJJJ-MM-DD), its documents' paths within `fixtures`, and the report folder.
// `verwachtContract` is what the page's built contract must hold of it.
export function wizardScenario(fixtures, fixture, { registerDatum, rapportMap }) {
  const c = volledigContract(JSON.parse(readFileSync(join(fixtures, fixture), "utf8")));
  const organisatorisch = { ...c.organisatorisch, verwerkingsregister_laatst_bijgewerkt: registerDatum };
  const documenten = c.scan_configuratie.deep_dive_documenten.map((d) => ({ ...d, bestandspad: join(fixtures, d.bestandspad) }));
  const verwachtContract = {
    scan_configuratie: { ...c.scan_configuratie, deep_dive_documenten: documenten },
    organisatie: c.organisatie,
    dataopslag: c.dataopslag,
    toegangsrechten: c.toegangsrechten,
    organisatorisch: { ...organisatorisch, verwerkingsregister_laatst_bijgewerkt: registerDatum + "T00:00:00Z" },
    rapport_opslag_locatie: rapportMap,
  };
  return {
    invoer: {
      scan_modus: c.metadata.scan_modus, organisatie: c.organisatie, dataopslag: c.dataopslag,
      toegangsrechten: c.toegangsrechten, organisatorisch, documenten, rapport_map: rapportMap,
    },
    verwachtContract,
  };
}

// Runs the harness on `pagina` on display `scherm`. Every stdout line goes to
// `bijRegel(soort, data, venster)`, after "foto NAME" is answered with a screenshot into `map`.
// The copy of an assessment in progress goes into `map` unless `env` names another place, so no
// run finds another's. `einde` resolves with the exit code (or signal) once the window has ended.
// With `bijFoutregel` every stderr line also goes there; with `kerndump` the harness runs in
// `map` with core dumps allowed, so a crash leaves its core there.
export function draaiHarnas({ harnas, pagina, scherm, map, env = {}, bijRegel, bijFoutregel, kerndump = false }) {
  const [programma, args] = kerndump
    ? ["sh", ["-c", 'ulimit -c unlimited 2>/dev/null; exec "$0" "$@"', harnas, pagina]]
    : [harnas, [pagina]];
  const venster = spawn(programma, args, {
    cwd: kerndump ? map : undefined,
    env: {
      ...process.env, DISPLAY: scherm, WEBKIT_DISABLE_COMPOSITING_MODE: "1", GDK_BACKEND: "x11",
      XDG_DATA_HOME: join(map, "gegevens"), ...env,
    },
    stdio: ["pipe", "pipe", bijFoutregel ? "pipe" : "inherit"],
  });
  const einde = new Promise((ok) => venster.on("exit", (code, signaal) => ok(code ?? signaal)));
  if (bijFoutregel) {
    createInterface({ input: venster.stderr }).on("line", (regel) => {
      process.stderr.write(regel + "\n");
      bijFoutregel(regel);
    });
  }
  createInterface({ input: venster.stdout }).on("line", (regel) => {
    const [soort, ...rest] = regel.split(" ");
    const data = rest.join(" ");
    if (soort === "foto") execFileSync("import", ["-display", scherm, "-window", "root", join(map, data + ".png")]);
    bijRegel(soort, data, venster);
  });
  return { venster, einde };
}
