        // TM30 residence-notification form: custom dropdowns with English and Thai
        // labels. The engine puts "const input = <json>" and the build fill_helpers.js in front;
        // the engine awaits the returned array.
        const FIELD_SEL = 'input, textarea, select, [role="combobox"], [role="textbox"]';
        const OPTION_SEL = '[role="option"],mat-option,.mat-option,.v-list-item,li[role="option"],li';
        const OPTION_CLICK_SEL = 'mat-option, [role="option"], li, button, .v-list-item';
        const TRIGGER_SEL = [
          '[role="combobox"]', '[aria-haspopup="listbox"]', '.mat-mdc-select-trigger', '.mat-select-trigger',
          '.v-select', '.v-field', '.v-input', '.v-input__slot', '.v-field__input', 'select', 'input',
          '.mdi-menu-down', '.fa-caret-down',
        ].join(', ');
        const SEARCH_BUTTON_SEL = 'button[aria-label*="search" i], [role="button"][aria-label*="search" i], '
          + '.mat-icon-button, .v-input__prepend-inner, .v-field__prepend-inner';
        const SEARCH_ICON_SEL = 'button, [role="button"], .mat-icon, .material-icons, i, span, img';
        const SEARCH_CLICK_SEL = 'button, [role="button"], .mat-icon-button, .v-input__prepend-inner, .v-field__prepend-inner';
        const POPUP_SEARCH_SEL = 'input[placeholder*="search" i], input[aria-label*="search" i], '
          + '.mat-dialog-container input, .v-overlay-container input, [role="dialog"] input';

        // Only the official site gets the traveller's data, whatever the app believed was shown.
        if (location.protocol !== 'https:' || location.hostname.toLowerCase() !== norm(input.officialHost)) {
          return [{ key: '_refused', ok: false, note: location.protocol + '//' + location.hostname }];
        }
        // Progress and Stop: the app reads "done" and sets "stop" between two fields.
        const run = { done: 0, total: 10, stop: false };
        window.__pelmoraFillRun = run;
        // A label's own form-field box: the control inside it is the label's.
        const FIELD_BOX_SEL = '.v-input, .v-select, mat-form-field, .mat-form-field, .mat-mdc-form-field, .form-group';

        // Taken once: elements the page adds later are never labels.
        const labelEls = Array.from(document.querySelectorAll('label, .v-label, .mat-form-field-label, div, span'));

        const textOf = (el) => norm(el.textContent) || norm(el.innerText);

        const isField = (el) => {
          if (!el || !el.tagName) return false;
          const tag = el.tagName.toLowerCase();
          if (tag === 'input' || tag === 'textarea' || tag === 'select') return true;
          const role = (el.getAttribute('role') || '').toLowerCase();
          return role === 'combobox' || role === 'textbox';
        };

        const hasBox = (el) => {
          const r = el.getBoundingClientRect();
          return r.width > 0 && r.height > 0;
        };

        const shownByStyle = (el) => {
          const style = window.getComputedStyle(el);
          return !!style && style.display !== 'none' && style.visibility !== 'hidden';
        };

        const isVisibleEditable = (el) => isField(el) && !el.disabled && !el.readOnly && shownByStyle(el) && hasBox(el);

        const clickElement = (el) => {
          if (!el) return false;
          try { el.scrollIntoView({ block: 'center', inline: 'center' }); } catch (e) {}
          try { if (typeof el.focus === 'function') el.focus(); } catch (e) {}
          for (const type of ['pointerdown', 'mousedown', 'mouseup', 'click']) {
            try {
              el.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, view: window }));
            } catch (e) {}
          }
          try { if (typeof el.click === 'function') el.click(); } catch (e) {}
          return true;
        };

        const dispatchAll = (el) => {
          for (const type of ['input', 'change', 'blur']) el.dispatchEvent(new Event(type, { bubbles: true }));
        };

        const setValue = async (el, value) => {
          const text = value === undefined || value === null ? '' : String(value);
          try { el.focus(); } catch (e) {}
          await pause(90, 220);
          if (el.tagName && el.tagName.toLowerCase() === 'select') {
            const wanted = norm(text);
            const options = Array.from(el.options);
            // No matching option: the selection stays as it was.
            const chosen = bestEntry(options, (o, w) => Math.max(nameRank(o.text, w), nameRank(o.value, w)), [wanted]);
            if (!chosen) return false;
            el.value = chosen.value;
            await pause(80, 180);
            dispatchAll(el);
            return el.value === chosen.value;
          }
          if ('value' in el) {
            // Typed like a person: the page sees every character arrive.
            el.value = '';
            dispatchAll(el);
            await pause(60, 140);
            for (const ch of text) {
              el.value = el.value + ch;
              el.dispatchEvent(new Event('input', { bubbles: true }));
              await pause(25, 85);
            }
            dispatchAll(el);
            await pause(60, 140);
            return norm(el.value) === norm(text);
          }
          // Nothing holds the text here: clicking it would only open some list.
          return false;
        };

        const queryBySelectors = (key) => {
          for (const sel of selectors[key] || []) {
            let el = null;
            try { el = document.querySelector(sel); } catch (e) { continue; }
            if (isVisibleEditable(el)) return { el, via: 'selector:' + sel };
          }
          return null;
        };

        const firstEditableIn = (root) => Array.from(root.querySelectorAll(FIELD_SEL)).find(isVisibleEditable) || null;

        const nearestFieldFromLabel = (label) => {
          const forId = label.getAttribute('for');
          if (forId) {
            const named = document.getElementById(forId);
            if (isVisibleEditable(named)) return named;
          }
          const block = label.closest('div, td, section, form') || label.parentElement;
          if (block) {
            const inBlock = firstEditableIn(block);
            if (inBlock) return inBlock;
          }
          for (let sib = label.nextElementSibling; sib; sib = sib.nextElementSibling) {
            if (isVisibleEditable(sib)) return sib;
            const inside = firstEditableIn(sib);
            if (inside) return inside;
          }
          return null;
        };

        const hintsOf = (list) => (list || []).map(norm).filter((h) => h.length > 0);

        const queryByLabel = (key) => {
          const hints = hintsOf(labels[key]);
          if (!hints.length) return null;
          let best = null;
          for (const label of labelEls) {
            const t = textOf(label);
            if (!t || t.length > 120 || !hints.some((h) => t.includes(h))) continue;
            const field = nearestFieldFromLabel(label);
            if (!isVisibleEditable(field)) continue;
            // The shorter label text is the more specific one.
            if (!best || t.length < best.score) best = { el: field, score: t.length, text: t };
          }
          if (!best) return null;
          return { el: best.el, via: 'label:' + Array.from(best.text).slice(0, 60).join('') };
        };

        // The label element itself, not a wrapper whose text equals it while its field is empty:
        // among the shortest matches, the innermost.
        const findLabelNode = (hintList) => {
          const hints = hintsOf(hintList);
          if (!hints.length) return null;
          let best = null;
          let bestLength = 0;
          for (const label of labelEls) {
            const t = textOf(label);
            if (!t || t.length > 120 || !hints.some((h) => t.includes(h))) continue;
            if (!best || t.length < bestLength || (t.length === bestLength && best.contains(label))) {
              best = label;
              bestLength = t.length;
            }
          }
          return best;
        };

        // Never clicks an option that names none of the wanted texts: a wrong gender or
        // nationality must not be entered and counted as filled. True only when the
        // control then shows the entry.
        const clickBestOption = async (wanted, scope) => {
          const wants = (wanted || []).map(norm).filter((w) => w.length > 0);
          if (!wants.length) return false;
          const candidates = [];
          for (const el of document.querySelectorAll(OPTION_SEL)) {
            if (!isVisible(el)) continue;
            const t = textOf(el);
            if (t && t.length <= 80) candidates.push({ el, t });
          }
          const chosen = bestEntry(candidates, (c, w) => nameRank(c.t, w), wants);
          if (!chosen) return false;
          const target = chosen.el.closest(OPTION_CLICK_SEL) || chosen.el;
          await pause(120, 260);
          clickElement(target);
          await pause(180, 360);
          return !scope || showsEntry(scope, chosen.t);
        };

        // The block that shows a label's answer: the named control's form-field box, the
        // label's own box, or its row.
        const answerScope = (label) => {
          const forId = label.getAttribute('for') || (label.closest('label') && label.closest('label').getAttribute('for'));
          const named = forId ? document.getElementById(forId) : null;
          return (named && (named.closest(FIELD_BOX_SEL) || named)) || label.closest(FIELD_BOX_SEL)
            || label.closest('tr, .row, .v-row') || label.parentElement;
        };

        // What a block shows: the values of its fields and its rendered text without its labels.
        const shownIn = (scope) => {
          const shown = Array.from(scope.querySelectorAll('input, select, textarea')).map((el) => norm(el.value));
          let text = norm(scope.innerText);
          for (const l of scope.querySelectorAll('label, .v-label, mat-label')) {
            const lt = norm(l.innerText);
            if (lt) text = text.replace(lt, ' ');
          }
          shown.push(norm(text));
          return shown.filter((t) => t);
        };

        const showsEntry = (scope, entryText) => {
          const entry = norm(entryText);
          return shownIn(scope).some((shown) => shown.includes(entry) || entry.includes(shown));
        };

        // Where to look around a label, nearest first.
        const searchLevels = (label) => {
          const levels = [
            label.closest(FIELD_BOX_SEL),
            label.parentElement,
            label.closest('div'),
            label.closest('td, section, form'),
            label.closest('tr, .row, .col, .container') || document.body,
          ];
          return levels.filter((level) => !!level);
        };

        const openDropdownNearLabel = async (label) => {
          if (!label) {
            dbg('openDropdownNearLabel: no label');
            return null;
          }
          let triggers = [];
          const forId = label.getAttribute('for') || (label.closest('label') && label.closest('label').getAttribute('for'));
          const named = forId ? document.getElementById(forId) : null;
          if (named && isVisible(named) && named.matches(TRIGGER_SEL)) triggers = [named];
          for (const level of triggers.length ? [] : searchLevels(label)) {
            const found = Array.from(level.querySelectorAll(TRIGGER_SEL)).filter(isVisible);
            if (found.length) {
              triggers = found;
              break;
            }
          }
          if (!triggers.length) {
            const at = centre(label);
            triggers = Array.from(document.querySelectorAll(TRIGGER_SEL)).filter(isVisible)
              .map((el) => {
                const c = centre(el);
                return { el, score: Math.abs(c.x - at.x) + 1.5 * Math.abs(c.y - at.y) };
              })
              .sort((a, b) => a.score - b.score)
              .slice(0, 5)
              .map((s) => s.el);
          }
          dbg('openDropdownNearLabel: triggers=' + triggers.length);
          if (!triggers.length) return null;
          const isInput = (el) => el.tagName.toLowerCase() === 'input';
          const ordered = triggers.filter((el) => !isInput(el)).concat(triggers.filter(isInput));
          clickElement(ordered[0]);
          await pause(260, 520);
          return ordered[0];
        };

        const fillGenderByClick = async () => {
          const label = findLabelNode(labels.gender || ['Gender', 'เพศ']);
          dbg('gender: labelFound=' + !!label);
          if (!label) return false;
          const opened = !!(await openDropdownNearLabel(label));
          dbg('gender: dropdownOpened=' + opened);
          if (!opened) return false;
          const g = norm(values.gender);
          const female = g.includes('female') || g === 'f';
          const picked = await clickBestOption(female ? ['female', 'หญิง'] : ['male', 'ชาย'], answerScope(label));
          dbg('gender: optionPicked=' + picked);
          return picked;
        };

        const findSearchButton = (label) => {
          for (const level of searchLevels(label)) {
            const direct = level.querySelector(SEARCH_BUTTON_SEL);
            if (direct && isVisible(direct)) return direct;
            const icon = Array.from(level.querySelectorAll(SEARCH_ICON_SEL)).filter(isVisible).find((el) => {
              const t = norm(el.textContent) || norm(el.innerText) || norm(el.getAttribute('alt'));
              return t === 'search' || t.includes('ค้นหา');
            });
            if (icon) return icon;
          }
          return null;
        };

        const pickNationalityViaSearch = async () => {
          const label = findLabelNode(labels.nationality || ['Nationality', 'สัญชาติ']);
          dbg('nationality: labelFound=' + !!label);
          if (!label) return false;
          const button = findSearchButton(label);
          if (button) {
            dbg('nationality: searchButtonFound=true');
            clickElement(button.closest(SEARCH_CLICK_SEL) || button);
            await pause(260, 520);
          } else {
            dbg('nationality: searchButtonFound=false');
            const opened = !!(await openDropdownNearLabel(label));
            dbg('nationality: dropdownOpened=' + opened);
            if (!opened) return false;
          }
          const n = norm(values.nationality);
          const chinese = n.includes('chinese');
          const query = chinese ? 'china' : n;
          const search = Array.from(document.querySelectorAll(POPUP_SEARCH_SEL)).find(isVisible) || null;
          dbg('nationality: popupSearchInput=' + !!search);
          if (search && query) {
            try { search.focus(); } catch (e) {}
            search.value = query;
            search.dispatchEvent(new Event('input', { bubbles: true }));
            search.dispatchEvent(new Event('change', { bubbles: true }));
            await pause(220, 480);
          }
          const wanted = n ? [n] : [];
          if (chinese) wanted.push('china', "people's republic of china", 'chn', 'จีน');
          for (const other of choices.nationality || []) if (!wanted.includes(norm(other))) wanted.push(norm(other));
          const picked = await clickBestOption(wanted, answerScope(label));
          dbg('nationality: optionPicked=' + picked);
          return picked;
        };

        const LEFT_AS_IT_WAS = 'left as it was';
        const textValue = (key) => (values[key] === undefined || values[key] === null ? '' : String(values[key]));

        const isSmallBox = (el) => {
          const type = el.getAttribute('type');
          if (type !== null && !['text', 'number'].includes(type.toLowerCase())) return false;
          const max = parseInt(el.getAttribute('maxlength') || '', 10) || 0;
          return max === 2 || max === 4 || ['dd', 'mm', 'yyyy'].includes(norm(el.getAttribute('placeholder')));
        };

        // The three date boxes share one label, so they are filled as a group.
        const assignBirthDateGroup = async () => {
          const small = Array.from(document.querySelectorAll('input')).filter(isSmallBox);
          if (small.length < 3) return false;
          let targets = small.slice(0, 3);
          const birthLabel = labelEls.find((el) => {
            const t = textOf(el);
            return t.includes('birth date') || t.includes('วัน เดือน ปีเกิด');
          });
          if (birthLabel) {
            const container = birthLabel.closest('div, section, form') || document.body;
            const inside = Array.from(container.querySelectorAll('input')).filter(isSmallBox);
            if (inside.length >= 3) targets = inside.slice(0, 3);
          }
          const keys = ['dobDay', 'dobMonth', 'dobYear'];
          for (let i = 0; i < 3; i += 1) {
            if (i > 0) await pause(120, 260);
            const value = textValue(keys[i]);
            if (value === '') push(keys[i], true, LEFT_AS_IT_WAS);
            else push(keys[i], (await setValue(targets[i], value)) === true, 'birth_group');
          }
          return true;
        };

        const fillTextField = async (key) => {
          const value = textValue(key);
          const found = queryBySelectors(key) || queryByLabel(key);
          if (!found) {
            push(key, false, 'not_found');
            return;
          }
          // Nothing to enter: what the user typed there stays.
          if (value === '') {
            push(key, true, LEFT_AS_IT_WAS);
            return;
          }
          const ok = await setValue(found.el, value);
          push(key, ok === true, found.via);
          await pause(140, 320);
        };

        const DATE_KEYS = ['dobDay', 'dobMonth', 'dobYear'];
        const SPECIAL_KEYS = DATE_KEYS.concat(['gender', 'nationality']);
        // One step per field (the date parts are one step); Stop ends the run between two steps
        // and reports the fields not reached as not filled.
        const steps = Object.keys(values).filter((key) => !SPECIAL_KEYS.includes(key))
          .map((key) => ({ keys: [key], run: () => fillTextField(key) }));
        steps.push({ keys: DATE_KEYS, run: async () => {
          if (!(await assignBirthDateGroup())) {
            for (const key of DATE_KEYS) await fillTextField(key);
          }
        } });
        steps.push({ keys: ['gender'], run: async () => {
          await pause(260, 520);
          let genderOk = false;
          try { genderOk = (await fillGenderByClick()) === true; } catch (e) { genderOk = false; }
          push('gender', genderOk, genderOk ? 'gender_click_select' : 'gender_click_failed');
        } });
        steps.push({ keys: ['nationality'], run: async () => {
          let nationalityOk = false;
          try { nationalityOk = (await pickNationalityViaSearch()) === true; } catch (e) { nationalityOk = false; }
          push('nationality', nationalityOk, nationalityOk ? 'nationality_search_select' : 'nationality_search_failed');
        } });

        const dataRowCount = () => out.filter((row) => !row.key.startsWith('_debug')).length;
        run.total = steps.reduce((n, step) => n + step.keys.length, 0);
        for (let i = 0; i < steps.length; i += 1) {
          run.done = dataRowCount();
          if (run.stop) {
            for (const step of steps.slice(i)) for (const key of step.keys) push(key, false, 'stopped');
            dbg('stopped');
            break;
          }
          await steps[i].run();
        }
        run.done = dataRowCount();
        return out;
      })();
    