;
        // Shared by the fill scripts: the build puts this file in front of each (cmake/embed.cmake).
        // `input` is the engine's constant; the script that follows returns `out`.
        const out = [];
        let debugCount = 0;
        const values = input.values || {};
        const selectors = input.selectors || {};
        const labels = input.labels || {};
        const choices = input.choices || {};
        const debug = input.debug === true;

        function push(key, ok, note) {
          out.push({ key, ok, note });
        }

        function dbg(message) {
          if (!debug) return;
          debugCount += 1;
          push('_debug:' + debugCount, true, String(message));
        }

        // Blanks folded and trimmed, lower case; empty for undefined or null.
        function norm(x) {
          if (x === undefined || x === null) return '';
          return String(x).replace(/\s+/g, ' ').trim().toLowerCase();
        }

        function sleep(ms) {
          return new Promise((resolve) => setTimeout(resolve, ms));
        }

        // A person's pause: between min and max milliseconds.
        function pause(min, max) {
          return sleep(min + Math.floor(Math.random() * (max - min + 1)));
        }

        function isVisible(el) {
          if (!el || !el.getBoundingClientRect) return false;
          const r = el.getBoundingClientRect();
          if (!(r.width > 0) || !(r.height > 0)) return false;
          const cs = window.getComputedStyle(el);
          return !!cs && cs.display !== 'none' && cs.visibility !== 'hidden';
        }

        function centre(el) {
          const r = el.getBoundingClientRect();
          return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
        }

        // Words of a text; numbers without their leading zeros ("03" is "3").
        function words(x) {
          return norm(x).split(/[^a-z0-9\u0e00-\u0e7f]+/).filter((w) => w)
            .map((w) => (/^\d+$/.test(w) ? String(Number(w)) : w));
        }

        // How well an entry's text names a wanted text: 3 the whole text, 2 one of its parts
        // ("CHN : CHINESE", "Female / หญิง", "CHINESE (CHINA)"), 1 whole words inside it, 0 not at
        // all. Never by prefix or inside a word: "D" does not name "DNK : DANISH", "male" does not
        // name "Female".
        function nameRank(text, wanted) {
          const t = norm(text);
          const w = norm(wanted);
          if (!t || !w) return 0;
          if (t === w) return 3;
          const parts = t.split(/\s*(?::|\s-\s|\/)\s*/).map((p) => p.replace(/\s*\([^)]*\)\s*/g, ' ').trim());
          if (parts.includes(w)) return 2;
          const tw = words(t);
          const ww = words(w);
          if (!ww.length) return 0;
          for (let i = 0; i + ww.length <= tw.length; i += 1) {
            if (ww.every((x, j) => tw[i + j] === x)) return 1;
          }
          return 0;
        }

        // Each wanted text in turn: the entry that names it best (document order on ties);
        // the first wanted text that some entry names decides.
        function bestEntry(entries, rankOf, wanted) {
          for (const w of wanted) {
            let best = null;
            let bestRank = 0;
            for (const e of entries) {
              const r = rankOf(e, w);
              if (r > bestRank) {
                best = e;
                bestRank = r;
              }
            }
            if (best) return best;
          }
          return null;
        }

