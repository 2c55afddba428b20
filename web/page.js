// The page around the game: starts it on the canvas, keeps its saves in the browser's storage
// (one tab at a time: a second tab plays without saving, and the game says so), lets sound start
// at the first touch, click or key (browsers hold sound until a gesture), and makes the site
// playable offline through its service worker.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");

  // Holds the saves for as long as this tab lives; false when another tab of the game has them.
  function holdSaves() {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks.request("turret-defense-saves", {ifAvailable: true}, (lock) => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined;  // kept until the tab closes
      });
    });
  }

  function resumeSound(game) {
    const context = game.SDL2 && game.SDL2.audioContext;
    if (context && context.state === "suspended") context.resume();
  }

  async function start() {
    const held = await holdSaves();
    const game = await createTurretDefense({
      canvas: canvas,
      keepSaves: true,
      savesHeldElsewhere: !held,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      // When the first frame was drawn, in the page's clock (scripts/measure-web reads it).
      postMainLoop: () => { if (window.firstFrameAt === undefined) window.firstFrameAt = performance.now(); },
      onGameEnded: () => { status.textContent = "The game has closed. Reload the page to play again."; },
      // A new tab with no way back to this page: web addresses, or the site's own pages
      // (content/Web/..., the privacy policy), resolved against the page's address.
      openLink: (url) => {
        const address = new URL(url, location.href);
        if (address.protocol === "https:" || address.protocol === "http:") {
          window.open(address.href, "_blank", "noopener,noreferrer");
        }
      },
    });
    window.turretDefense = game;
    // A browser lets sound start once the page has had a gesture: a touch counts when it ends,
    // a click when it is pressed, so that both start it at the first one.
    for (const type of ["pointerdown", "touchstart", "pointerup", "touchend", "click", "keydown"]) {
      window.addEventListener(type, () => resumeSound(game), {capture: true, passive: true});
    }
    status.textContent = "";
    canvas.focus();
    try {
      game.callMain(["--content", "/content"]);
    } catch (thrown) {
      if (thrown !== "unwind" && !(thrown && thrown.name === "ExitStatus")) throw thrown;
    }
  }

  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("service-worker.js").catch((error) => console.warn("No offline copy: " + error));
  }
  start().catch((error) => {
    status.textContent = "The game could not start: " + error;
    console.error(error);
  });
})();
