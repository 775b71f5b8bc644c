// Login fill: writes a saved login into the first form whose user name and password fields are
// visible, and completes with true, or false when there is no such form. Called with the user
// name, the password and the origin the login was saved for. Only an https page of exactly that
// origin is filled (the page may have changed while the login was being read), and only fields
// the user can see: a hidden form would take the password without the user knowing.
(function (username, password, origin) {
  if (window.location.protocol !== 'https:' || window.location.origin !== origin) return false;
  const USERNAME = [
    'input[type="email"]',
    'input[name*="user" i]',
    'input[id*="user" i]',
    'input[name*="email" i]',
    'input[type="text"]',
  ].join(', ');
  const PASSWORD = 'input[type="password"]';

  const visible = (el) => {
    const box = el.getBoundingClientRect();
    if (box.width < 2 || box.height < 2) return false;
    return !el.checkVisibility || el.checkVisibility({ checkOpacity: true, checkVisibilityCSS: true });
  };
  const pick = (form, selector) => Array.from(form.querySelectorAll(selector)).find(visible);

  for (const form of document.querySelectorAll('form')) {
    if (!form.querySelector(PASSWORD)) continue;
    const userField = pick(form, USERNAME);
    const passwordField = pick(form, PASSWORD);
    if (!userField || !passwordField) continue;
    const enter = (field, value) => {
      field.focus();
      field.value = value;
      field.dispatchEvent(new Event('input', { bubbles: true }));
      field.dispatchEvent(new Event('change', { bubbles: true }));
    };
    enter(userField, username);
    enter(passwordField, password);
    return true;
  }
  return false;
})
