// The real window under Xvfb for the node tests: an X server of its own, the window test harness
// on a page with test drivers appended, its report lines handled as they come.
import { spawn, execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { createInterface } from "node:readline";
import assert from "node:assert/strict";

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

// Runs the harness on `pagina` on display `scherm`. Every stdout line goes to
// `bijRegel(soort, data, venster)`, after "foto NAME" is answered with a screenshot into `map`.
// The copy of an assessment in progress goes into `map` unless `env` names another place, so no
// run finds another's. `einde` resolves with the exit code (or signal) once the window has ended.
export function draaiHarnas({ harnas, pagina, scherm, map, env = {}, bijRegel }) {
  const venster = spawn(harnas, [pagina], {
    env: {
      ...process.env, DISPLAY: scherm, WEBKIT_DISABLE_COMPOSITING_MODE: "1", GDK_BACKEND: "x11",
      XDG_DATA_HOME: join(map, "gegevens"), ...env,
    },
    stdio: ["pipe", "pipe", "inherit"],
  });
  const einde = new Promise((ok) => venster.on("exit", (code, signaal) => ok(code ?? signaal)));
  createInterface({ input: venster.stdout }).on("line", (regel) => {
    const [soort, ...rest] = regel.split(" ");
    const data = rest.join(" ");
    if (soort === "foto") execFileSync("import", ["-display", scherm, "-window", "root", join(map, data + ".png")]);
    bijRegel(soort, data, venster);
  });
  return { venster, einde };
}
