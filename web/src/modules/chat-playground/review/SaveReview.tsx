import { saveOrDownload } from '../save';

/** A file save as the chat does it, with a hostile name, for the browser test. */
export function SaveReview() {
  const save = () => {
    void saveOrDownload(new Blob(['report body\n'], { type: 'text/plain' }), '../../secrets/<report>:"2026"?.txt', 'save failed');
  };
  return (
    <section data-testid="review-save" className="chat-render-review__message">
      <button type="button" data-testid="save-file" onClick={save}>
        save
      </button>
    </section>
  );
}
