// Opens a square's wrong answers in place, under the map, instead of on a page of their own.
// Without this script every square is still a plain link to that page.
document.addEventListener("click", async (event) => {
  const cell = event.target.closest("a[data-detail]");
  if (!cell || event.ctrlKey || event.metaKey || event.shiftKey) return;
  const detail = document.getElementById("detail");
  if (!detail) return;
  event.preventDefault();
  try {
    const reply = await fetch(cell.dataset.detail, { credentials: "same-origin" });
    if (!reply.ok) throw new Error(String(reply.status));
    detail.innerHTML = await reply.text();
    // Right under the phase of the square, not at the far end of a long page.
    const phase = cell.closest("section.phase");
    if (phase) phase.after(detail);
  } catch (e) {
    detail.textContent = "These answers could not be loaded. Try again.";
  }
  detail.tabIndex = -1;
  detail.focus();
});
